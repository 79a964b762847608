/*
 * printwatch.h: the interface of V_PMON02.DLL, the Printwatch status monitor
 * library for VESKA printers (32-bit Windows).
 *
 * One header for C and C++ hosts, MinGW-w64 and Microsoft C alike: C89 with
 * no other header, every export cdecl with C linkage. docs/api.md says what
 * each export, parameter, out-value and return code means.
 *
 * Link with libv_pmon02.a (MinGW) or V_PMON02.lib (Microsoft), or load the
 * library with LoadLibraryA and take each export with GetProcAddress through
 * the PFN_ types at the end of this file.
 *
 * A DWORD here is unsigned long, as in the Windows headers; a window handle
 * passed as the notification window value is cast to it.
 */
#ifndef PRINTWATCH_H
#define PRINTWATCH_H

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes of most exports. PW_FAILED: no session, printer strings that
   cannot be used, or the printer maker's library is missing or failed. */
#define PW_OK 0
#define PW_FAILED 1

/* Return codes of PrGetStatus. PW_STATUS_DELIVERED: a status was read or
   substituted; also without a session (the outputs then untouched). */
#define PW_STATUS_DELIVERED 1
#define PW_STATUS_NONE 0      /* the printer's library has no status now */
#define PW_STATUS_FAILED (-1) /* the library reported -17, memory ran out */

/* PrGetStatus mode: what a failed read is reported as. */
#define PW_MODE_QUIET 0        /* status 21, communication state 0 */
#define PW_MODE_REPORT_ERROR 1 /* any value above 0: status 22, state 4 */

/* PrGetStatus print state. */
#define PW_PRINT_STATE_NONE 0     /* no reply was read (a substituted status) */
#define PW_PRINT_STATE_IDLE 1     /* a reply was read; the printer is not printing */
#define PW_PRINT_STATE_PRINTING 2 /* a reply was read; the printer is printing */

/* Notification classes (PrGetStatus's notify class; also the sound number,
   the setup file's key "WVV" + three digits). Whether the user is notified
   goes by the status's notification item below, not by its class. */
#define PW_NOTIFY_CLASS_READY 1             /* ready, cancelling, checking */
#define PW_NOTIFY_CLASS_PAPER 3             /* paper out, cassette not set, service */
#define PW_NOTIFY_CLASS_PAPER_JAM 5         /* paper jam */
#define PW_NOTIFY_CLASS_INK_LOW 9           /* black or colour ink low */
#define PW_NOTIFY_CLASS_INK_OUT 10          /* ink out, cartridge missing or not recognised */
#define PW_NOTIFY_CLASS_NO_COMMUNICATION 11 /* the printer does not answer */
#define PW_NOTIFY_CLASS_ERROR 12            /* errors that stop printing */
#define PW_NOTIFY_CLASS_MAINTENANCE 13      /* maintenance due soon: notified on its first read */
#define PW_NOTIFY_CLASS_BUSY 999            /* printing, busy, in use by another connection */

/* Notification items: the user's switches, DWORD values "012", "011", "009"
   and "501" of the monitoring target's "Notify" subkey. */
#define PW_NOTIFY_ITEM_ERRORS 12
#define PW_NOTIFY_ITEM_COMMUNICATION 11
#define PW_NOTIFY_ITEM_INK_LOW 9
#define PW_NOTIFY_ITEM_JOB 501

/* Status numbers (PrGetStatus's status number) are listed with their texts
   in docs/api.md; the texts are strings of the resource library. 0 comes
   with a substituted status (the printer did not answer). */
#define PW_STATUSNO_SUBSTITUTED 0
#define PW_STATUSNO_READY 1

/* PrSetRegDefaultValue: the defaults were written, the notification
   defaults were not. */
#define PW_DEFAULTS_WITHOUT_NOTIFY 4

/* PrGetTimerValue: no polling interval. */
#define PW_TIMER_NONE (-1)

/* PrStartView requests (its first argument). A popup request opens the
   detail layout at the remembered popup place and lets the printer's state
   decide what follows. */
#define PW_REQUEST_POPUP 1
#define PW_REQUEST_DETAIL 2   /* the detail window */
#define PW_REQUEST_PROGRESS 3 /* follow the job of the request block */
#define PW_REQUEST_PROGRESS_NO_BLOCK 4
/* PrStartView's last argument: the count of valid arguments. The request
   block counts only when it is at least PW_VIEW_BLOCK_ARGUMENTS. */
#define PW_VIEW_ARGUMENTS 9
#define PW_VIEW_BLOCK_ARGUMENTS 4

/* Messages the printer maker's library posts to the notification window
   given to PrMonitoringStart, for both channels that PrGetChannel opened.
   lParam: the channel's handle. */
#define PW_WM_ZBAPI_READ 0x0401   /* a command reply is ready (option 3) */
#define PW_WM_ZBAPI_STATUS 0x0402 /* the printer's status changed (option 4) */

/* The request block: little-endian 32-bit fields, packed on 4 bytes. A
   header, an item table of PW_REQUEST_ITEM entries at dwItemTableOffset,
   a flag area of dwFlagAreaLength bytes right after the item table, and the
   items' data anywhere inside dwTotalSize. All offsets count from the
   block's first byte. */
#define PW_REQUEST_ITEM_JOBID 10        /* the spooler's job ID as decimal text, NUL included */
#define PW_REQUEST_ITEM_OPTION 11       /* the job's option as decimal text, NUL included */
#define PW_REQUEST_FLAG_NOTHING 2       /* a flag byte: nothing to do */
#define PW_REQUEST_FLAG_PRINT_TO_FILE 7 /* a flag byte: the job prints to a file */
#define PW_REQUEST_MAX_NUMBER_TEXT 32   /* longest item text read, NUL included */

#pragma pack(push, 4)
typedef struct PW_REQUEST_HEADER {
    unsigned long dwTotalSize;       /* the whole block in bytes; 0: invalid */
    unsigned long dwItemTableOffset; /* where the item table starts */
    unsigned long dwItemTableSize;   /* the item table's size in bytes */
    unsigned long dwReserved;        /* not read */
    unsigned long dwItemCount;       /* items in the table */
    unsigned long dwFlagAreaLength;  /* flag bytes after the item table */
} PW_REQUEST_HEADER;                 /* 24 bytes */

typedef struct PW_REQUEST_ITEM {
    unsigned long dwOffset;   /* the item's data; 0: no data */
    unsigned long dwSize;     /* the data's size in bytes */
    unsigned long dwType;     /* PW_REQUEST_ITEM_JOBID or _OPTION; others ignored */
    unsigned long dwReserved; /* not read */
} PW_REQUEST_ITEM;            /* 16 bytes */
#pragma pack(pop)

/* The thirteen exports. Printer strings come in this order: local name,
   driver name, network name, profile name, then (where taken) setup file and
   resource library. */
int __cdecl PrMonitoringStart(unsigned long notifyWindow, const char* localName, const char* driverName,
                              const char* networkName, const char* profileName, const char* setupFile,
                              const char* resourceLibrary, void* jobData);
int __cdecl PrMonitoringEnd(void);
int __cdecl PrGetChannel(unsigned long* mainChannelId, unsigned long* subChannelId);
int __cdecl PrGetDeviceID(char* buffer, int* size);
int __cdecl PrGetStatus(int mode, int* notify, int* sound, int* printState, int* statusNo, int* notifyClass);
int __cdecl PrSendPrinterData(int request, int* size, void** data);
int __cdecl PrGetPrinterData(int request, int* size, void** data);
int __cdecl PrReleasePrinterData(void** data);
int __cdecl PrSetRegDefaultValue(const char* localName, const char* driverName, const char* networkName,
                                 const char* profileName, const char* setupFile);
int __cdecl PrReleaseRegistry(const char* localName, const char* driverName, const char* networkName,
                              const char* profileName);
int __cdecl PrGetTimerValue(unsigned long channelId, int* networkFlag);
int __cdecl PrStartView(int dialogType, const char* localName, const char* driverName, const char* networkName,
                        const char* profileName, const char* setupFile, const char* resourceLibrary, void* requestBlock,
                        unsigned long argumentCount);
int __cdecl PrStartPreference(const char* localName, const char* driverName, const char* networkName,
                              const char* profileName, const char* unused, const char* resourceLibrary);

/* Pointer types of the exports, for hosts that use GetProcAddress. */
typedef int(__cdecl* PFN_PrMonitoringStart)(unsigned long, const char*, const char*, const char*, const char*,
                                            const char*, const char*, void*);
typedef int(__cdecl* PFN_PrMonitoringEnd)(void);
typedef int(__cdecl* PFN_PrGetChannel)(unsigned long*, unsigned long*);
typedef int(__cdecl* PFN_PrGetDeviceID)(char*, int*);
typedef int(__cdecl* PFN_PrGetStatus)(int, int*, int*, int*, int*, int*);
typedef int(__cdecl* PFN_PrSendPrinterData)(int, int*, void**);
typedef int(__cdecl* PFN_PrGetPrinterData)(int, int*, void**);
typedef int(__cdecl* PFN_PrReleasePrinterData)(void**);
typedef int(__cdecl* PFN_PrSetRegDefaultValue)(const char*, const char*, const char*, const char*, const char*);
typedef int(__cdecl* PFN_PrReleaseRegistry)(const char*, const char*, const char*, const char*);
typedef int(__cdecl* PFN_PrGetTimerValue)(unsigned long, int*);
typedef int(__cdecl* PFN_PrStartView)(int, const char*, const char*, const char*, const char*, const char*, const char*,
                                      void*, unsigned long);
typedef int(__cdecl* PFN_PrStartPreference)(const char*, const char*, const char*, const char*, const char*,
                                            const char*);

#ifdef __cplusplus
}
#endif

#endif /* PRINTWATCH_H */
