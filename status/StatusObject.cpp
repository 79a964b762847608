/*
 * Holds copies of the reply, record, appearance and support given at construction and answers from
 * them, so later changes to the caller's variables do not reach it.
 */
#include "status/StatusObject.h"

#include <cstring>

CStatusObject::CStatusObject(const StatusReply* reply, const STATUS_RECORD& record, const APPEARANCE_ROW& appearance,
                             const STATUS_SUPPORT& support)
    : m_bReply(reply ? 1 : 0), m_record(record), m_appearance(appearance), m_support(support) {
    if (reply)
        m_reply = *reply;
    else
        std::memset(&m_reply, 0, sizeof(m_reply));
}

CStatusObject::~CStatusObject() {}

int CStatusObject::GetReply(StatusReply* out) const {
    // Without a reply the caller's buffer is left untouched; out may be null to ask only whether
    // one is held.
    if (!m_bReply) return 0;
    if (out) *out = m_reply;
    return 1;
}

int CStatusObject::GetPrintState() const {
    if (!m_bReply) return 0;
    return m_reply.ST == 3 ? 2 : 1;
}

int CStatusObject::GetAppearance(APPEARANCE_ROW* out) const {
    if (out) *out = m_appearance;
    return 1;
}

int CStatusObject::GetSupport(STATUS_SUPPORT* out) const {
    if (out) *out = m_support;
    return m_support.nKind;
}

int CStatusObject::LoadMessageText(HINSTANCE instance, char* buffer, int capacity) const {
    // Returns the length without the NUL, 0 when the ID has no string; longer text is cut to fit.
    return LoadStringA(instance, m_record.nMessageText, buffer, capacity);
}

int CStatusObject::LoadStatusText(HINSTANCE instance, char* buffer, int capacity) const {
    return LoadStringA(instance, m_record.nStatusText, buffer, capacity);
}
