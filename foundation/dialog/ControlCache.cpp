#include "foundation/dialog/ControlCache.h"

namespace {

bool StillTheControl(HWND control, HWND dialog, int id) {
    return IsWindow(control) && GetParent(control) == dialog && GetDlgCtrlID(control) == id;
}

}  // namespace

HWND CControlCache::Get(HWND dialog, int id) {
    if (!dialog) return nullptr;
    for (int i = 0; i < m_nCount; ++i) {
        ENTRY& entry = m_entries[i];
        if (entry.nId != id) continue;
        if (StillTheControl(entry.hwnd, dialog, id)) return entry.hwnd;
        entry.hwnd = GetDlgItem(dialog, id);
        if (entry.hwnd) return entry.hwnd;
        // Gone: the last entry takes its slot.
        entry = m_entries[--m_nCount];
        return nullptr;
    }
    HWND control = GetDlgItem(dialog, id);
    if (control && m_nCount < kMaxEntries) m_entries[m_nCount++] = ENTRY{id, control};
    return control;
}
