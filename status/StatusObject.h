// CStatusObject: the status record handed out for one status, with the decoded
// reply it came from and the help or utility resolved for it. Immutable once made;
// its creator deletes it.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"
#include "status/StatusReply.h"
#include "status/StatusTable.h"

// Kinds of support offered for a status.
enum {
    SUPPORT_NONE = 0,
    SUPPORT_HTML = 1,            // an HTML help page (strPath)
    SUPPORT_RESOURCE = 2,        // a built-in RCDATA help resource (hResource)
    SUPPORT_LOCAL_UTILITY = 3,   // the ink replacement utility, local form
    SUPPORT_NETWORK_UTILITY = 4  // the ink replacement utility, network form (wValue)
};

struct STATUS_SUPPORT {
    int nKind;
    CRefString strPath;
    HRSRC hResource;
    WORD wValue;
};

class CStatusObject {
public:
    // reply null: no decoded reply (the copy is all zero).
    CStatusObject(const StatusReply* reply, const STATUS_RECORD& record, const APPEARANCE_ROW& appearance,
                  const STATUS_SUPPORT& support);
    virtual ~CStatusObject();
    CStatusObject(const CStatusObject&) = delete;
    CStatusObject& operator=(const CStatusObject&) = delete;

    // 1 and a copy when a decoded reply is held, else 0.
    int GetReply(StatusReply* out) const;
    // 0 no decoded reply, 2 the printer reports ST 3, else 1.
    int GetPrintState() const;
    int GetAppearance(APPEARANCE_ROW* out) const;
    // The support kind; a copy of the support fields when out is given.
    int GetSupport(STATUS_SUPPORT* out) const;
    // LoadStringA of the message or status text from the resource library.
    int LoadMessageText(HINSTANCE instance, char* buffer, int capacity) const;
    int LoadStatusText(HINSTANCE instance, char* buffer, int capacity) const;

    const STATUS_RECORD& GetRecord() const { return m_record; }
    int GetChannelKind() const { return m_record.nKind; }
    int GetStatusNo() const { return m_record.nStatusNo; }
    int GetNotifyClass() const { return m_record.nNotifyClass; }
    int GetNotifyItem() const { return m_record.nNotifyItem; }
    int GetMessageTextID() const { return m_record.nMessageText; }
    int GetStatusTextID() const { return m_record.nStatusText; }
    int GetAppearanceCategory() const { return m_record.nAppearance; }
    int GetUtilityValue() const { return m_record.nUtilityValue; }
    int GetHelpTopic() const { return m_record.nHelpTopic; }
    int GetMainButton() const { return m_record.nMainButton; }
    int GetSubButton() const { return m_record.nSubButton; }

private:
    int m_bReply;
    StatusReply m_reply;
    STATUS_RECORD m_record;
    APPEARANCE_ROW m_appearance;
    STATUS_SUPPORT m_support;
};
