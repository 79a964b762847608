#include "prefs/NotifyItem.h"

#include <cstdio>

CNotifyItem::CNotifyItem() : m_nItem(0), m_nState(0), m_szValueName(), m_szText() {}

CNotifyItem::~CNotifyItem() {}

void CNotifyItem::Set(int item, int state, const char* text) {
    m_nItem = item;
    m_nState = state;
    snprintf(m_szValueName, sizeof m_szValueName, "%03d", item);
    lstrcpynA(m_szText, text ? text : "", sizeof m_szText);
}
