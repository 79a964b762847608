// The printer strings of the latest export call and what they imply: the setup
// file, the resource library and the per-user monitoring target key.
#pragma once
#include "foundation/Handle.h"
#include "foundation/RefString.h"

// The longest local name the profile takes: an outer bound on a caller's
// string, far beyond what a spooler names a printer.
const int kLongestPrinterName = 1024;

class CPrinterProfile {
public:
    CPrinterProfile();
    virtual ~CPrinterProfile();
    CPrinterProfile(const CPrinterProfile&) = delete;
    CPrinterProfile& operator=(const CPrinterProfile&) = delete;

    // The new state: -1 not valid, 0 set up, 1 set up with a resource library name.
    // Strings that cannot be used whole make it -1 like missing ones: a local
    // name longer than kLongestPrinterName, a setup file or resource library of
    // MAX_PATH characters or more.
    int Setup(const char* localName, const char* driverName, const char* networkName, const char* profileName,
              const char* setupFile, const char* resourceLibrary);

    const CRefString& GetLocalName() const { return m_strLocalName; }
    const CRefString& GetDriverName() const { return m_strDriverName; }
    const CRefString& GetNetworkName() const { return m_strNetworkName; }
    const CRefString& GetProfileName() const { return m_strProfileName; }
    const CRefString& GetSetupFile() const { return m_strSetupFile; }
    const CRefString& GetResourceLibrary() const { return m_strResourceLibrary; }
    const CRefString& GetTargetKey() const { return m_strTargetKey; }
    int GetState() const { return m_nState; }
    bool IsValid() const { return m_nState >= 0; }

    // The window table's mapping handle, kept while a window is registered.
    HANDLE GetWindowTableHandle() const { return m_hWindowTable.Get(); }
    // Takes the handle over; one held before is closed.
    void SetWindowTableHandle(HANDLE handle) { m_hWindowTable.Reset(handle); }

    // Type and name by which the printer is reached: 1 and the local name, or 0
    // and the network name when the local name is empty.
    int GetTargetType() const;
    const char* GetTargetName() const;

private:
    CRefString m_strLocalName;
    CRefString m_strDriverName;
    CRefString m_strNetworkName;
    CRefString m_strProfileName;
    CRefString m_strSetupFile;
    CRefString m_strResourceLibrary;
    CRefString m_strTargetKey;
    CKernelHandle m_hWindowTable;
    int m_nState;
};
