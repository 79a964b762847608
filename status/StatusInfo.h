// CStatusInfo: interprets status replies through the status tables and hands out
// CStatusObject records, resolving the help or utility that fits each status from
// the printer's setup file.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"
#include "status/StatusObject.h"
#include "status/StatusReply.h"
#include "status/StatusTable.h"

class CStatusInfo {
public:
    CStatusInfo();
    virtual ~CStatusInfo();
    CStatusInfo(const CStatusInfo&) = delete;
    CStatusInfo& operator=(const CStatusInfo&) = delete;

    // Stores the setup file path (empty for null) and, for a path, notes whether
    // HTML pages can be shown (HKEY_CLASSES_ROOT ".HTM" opens). -> 1.
    int SetSetupFile(const char* path);
    // The printer whose channels decide between the local and the network form
    // of the ink replacement utility.
    void SetPrinter(const char* localName, const char* networkName);

    // The record for a reply from the channel (reply null: none), or for the
    // status number given (0: the reply's own). Null when a text reply does not
    // parse, a binary one has no status record, the kind has no record for the
    // number nor for -1, or memory runs out. The caller deletes the object.
    CStatusObject* CreateStatusObject(DWORD channelID, const void* reply, int length, int statusNo, int networkFlag);
    // Row index of (kind, number) in the status table, or -1.
    int SearchStatusInfo(WORD kind, int statusNo);
    // Status number of a decoded text reply, 0 when no code row matches.
    WORD GetStatusNo(const StatusReply& reply);
    // Fills in the support for the record's help topic and utility value. -> the kind.
    int ResolveSupport(const STATUS_RECORD& record, STATUS_SUPPORT* support);

    const char* GetSetupFile() const { return m_strSetupFile; }
    int GetHtmlFlag() const { return m_bHtml; }

private:
    int IsLocalPrinter();
    int ResolveHtmlPage(int topic, STATUS_SUPPORT* support);
    int ResolveUtility(int utilityValue, STATUS_SUPPORT* support);

    CRefString m_strSetupFile;
    int m_bHtml;
    CRefString m_strLocalName;
    CRefString m_strNetworkName;
};
