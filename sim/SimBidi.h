// The simulated bidirectional library behind the ZBAPI exports: it answers from
// the scenario file, which it reads again whenever the file changes, keeps the
// open channels of this process and runs the watcher thread that posts the
// notification messages. The watcher sleeps until the scenario's directory
// changes (a file change notification) or the registry key naming the scenario
// does, the timeline or a command reply is due, or an entry point wakes it;
// what it then posts it decides from the file's write time and size, as every
// entry point does. All state is guarded by one critical section.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "sim/Scenario.h"
#include "sim/ScenarioFile.h"
#include "sim/SentCommand.h"

// Set to 1 in a process's environment before its first ZBSetOption, the
// watcher looks every SIM_WATCH_PERIOD ms instead of waiting for notifications,
// as the library once did: the baseline of the notification latency benchmark.
#define SIM_WATCH_POLL_ENV "PRW_SIM_WATCH_POLL"

// What one look of the watcher found.
struct SIM_WATCH_LOOK {
    std::string strDirectory;  // the scenario's directory; empty without a scenario
    bool bLoaded = false;      // the scenario loaded
    DWORD dwWait = INFINITE;   // ms until a look is due without a notification; INFINITE: none is
};

class CSimBidi {
public:
    static CSimBidi& Instance();

    int Initialize();
    int Release();
    int GetAvailableChannel(int type, const char* name, void* buffer, int* size);
    int GetDeviceID(int type, const char* name, char* buffer, int* size);
    int OpenChannel(int type, const char* name, DWORD channelId);
    int CloseChannel(int handle);
    int SetOption(int handle, int option, const void* value);
    int ReceiveCancel(int handle);
    int GetStatus(int handle, void* buffer, int* size);
    int Receive(int handle, void* buffer, int* size, int timeout);
    int Send(int handle, const void* data, int length);

    // The watcher's look: posts what changed and tells what it found. Public
    // for the thread procedure.
    SIM_WATCH_LOOK WatchOnce();

private:
    struct OPEN_CHANNEL {
        int nHandle;
        int nType;
        std::string strPrinter;
        DWORD dwId;
        HWND hwndRead;
        HWND hwndStatus;
        std::string strLastStatus;  // what the status window was last told about
        // With StatusOnChange and a status window: the status ZBGetStatus
        // last copied out on this channel, as its signature; empty otherwise,
        // and after a failure answered or a registration.
        std::string strGiven;
        bool bPending;  // a command reply is on its way
        DWORD dwReadyTick;
        std::string strReply;
        bool bReadPosted;
        bool bCancel;
    };
    struct POST {
        HWND hwnd;
        UINT uMsg;
        int nHandle;
    };

    CSimBidi();
    ~CSimBidi();
    CSimBidi(const CSimBidi&) = delete;
    CSimBidi& operator=(const CSimBidi&) = delete;

    // The ...Locked helpers expect m_cs to be held.
    bool RefreshLocked();
    bool RefreshScenarioLocked();
    void RefreshCommandLogLocked();
    bool TakeFaultLocked(const char* entry, int* result);
    OPEN_CHANNEL* FindChannelLocked(int handle);
    // The channel's status reads start again: the next one gives the status.
    void ForgetGivenLocked(int handle);
    const SIM_PRINTER* PrinterOfLocked(const OPEN_CHANNEL& channel) const;
    std::string StatusSignatureLocked(const OPEN_CHANNEL& channel) const;
    static std::string StepSignature(const SIM_STEP* step);
    const SIM_STEP* CurrentStepLocked(const SIM_PRINTER& printer) const;
    // Appends the command to the record beside the scenario (sim/CommandLog.h).
    void RecordLocked(const OPEN_CHANNEL& channel, const char* data, int length);
    void StartWatcher();
    void StopWatcher();
    // Makes the watcher look again now (its wait may no longer fit).
    void WakeWatcherLocked();

    // Guards everything below: the entry points, from any thread, and the watcher
    // thread read and change the scenario, the channels and the watcher's handles.
    CCriticalSection m_cs;
    char m_szPath[MAX_PATH];
    bool m_bLoaded;
    SIM_FILE_STAMP m_stamp;
    SIM_SCENARIO m_scenario;
    std::vector<DWORD> m_faultLeft;  // calls left per fault; MAXDWORD = every call
    // The record of sent commands beside the scenario, as last read.
    char m_szLogPath[MAX_PATH];
    bool m_bLogStamp;
    SIM_FILE_STAMP m_logStamp;
    std::vector<SIM_SENT_COMMAND> m_sent;
    int m_nInitCount;
    int m_nNextHandle;
    std::vector<OPEN_CHANNEL> m_channels;
    CKernelHandle m_hWatcher;
    CKernelHandle m_hStop;  // tells the watcher to end
    CKernelHandle m_hLeft;  // the watcher has left its loop
    CKernelHandle m_hWake;  // makes the watcher look again
};
