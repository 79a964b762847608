// The window table shared by every process of the log-on that loads this library:
// at most one status window and one preferences window per printer.
//
// Two page-file mappings hold it, one for printer names of up to 260 characters
// and one for longer names. Other processes of the product read and write the
// same records, so the layout in WindowTable.cpp is fixed byte for byte; the
// memory is written by others and is read here as untrusted data.
#pragma once
#include <windows.h>
#include "foundation/Handle.h"

// Our writers and readers of either table hold this named mutex for each
// whole lookup and write, so that none of them acts on a record another one is
// half-way through writing. They wait for it at most kWindowTableLockWaitMs
// and then go on without it, as programs that do not know the mutex do: a
// holder that hangs or was suspended costs a window's start that long, never
// the window. A holder that died leaves it abandoned, and the next one takes it.
extern const char kWindowTableMutexName[];
const DWORD kWindowTableLockWaitMs = 500;

// Window types: the preferences dialog uses 0 and the status window 1; 2 shares
// the status window's handle field, 3 has a field of its own.
enum {
    WINDOW_TYPE_PREFERENCES = 0,
    WINDOW_TYPE_STATUS = 1,
    WINDOW_TYPE_STATUS_ALIAS = 2,
    WINDOW_TYPE_OTHER = 3,
};

// Results of RegisterWindow.
enum {
    // The window is registered, or the table has no room and nothing was
    // recorded: either way the caller goes on as the only window.
    WINDOW_TABLE_REGISTERED = 0,
    // A live window of the type is registered for the printer; its handle is
    // in the existing-window output.
    WINDOW_TABLE_EXISTS = 1,
    // The table could not be mapped into this process; its handle was closed.
    WINDOW_TABLE_VIEW_FAILED = 2,
    // The mapping could not be created or opened.
    WINDOW_TABLE_NO_MAPPING = 3,
    // The printer name is empty or longer than 520 characters, or the type is
    // not 0 to 3: nothing was opened.
    WINDOW_TABLE_BAD_NAME = 4,
};

// Registers `window` under the printer's name: the local name, or the network
// name when the local name is null or empty. On 0 and 1, `mapping` holds the
// table's handle, which the caller keeps while its window is registered and
// hands to UnregisterWindow; on any other result it is empty. `existing`
// receives the live window on 1 and null otherwise; it may be null.
int RegisterWindow(const char* localName, const char* networkName, int type, HWND window, HWND* existing,
                   CKernelHandle& mapping);

// Puts `window` into the type's field of the printer's record in place of
// `held`, a registered window that the caller found not to be alive (one that
// is not what it should be or does not answer), as a registration does for a
// handle that is no window at all. `mapping` is the handle RegisterWindow gave.
// False when the field no longer holds `held` (another window registered in the
// meantime) or the table cannot be mapped; nothing is written then.
bool TakeOverWindow(const CKernelHandle& mapping, const char* localName, const char* networkName, int type, HWND held,
                    HWND window);

// Clears the type's handle of the printer's record, and frees the record when
// no other type is registered in it. `useNetwork` is 1 when the local name is
// empty; the network name is then the printer's name. When the table cannot
// be mapped, `mapping` is closed.
void UnregisterWindow(CKernelHandle& mapping, const char* localName, const char* networkName, int type, int useNetwork);
