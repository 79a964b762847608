/*
 * Finds the names of a dialog's controls and lists the visible ones that have none.
 * UnnamedVisibleControls goes through the direct children, asks ControlName for each, passes over
 * statics with nothing to name and describes the rest by id and class. AccessibleName takes
 * another way and asks the system's accessibility object. The functions share no state and read
 * the live windows on each call.
 */
#include "tests/support/ControlNames.h"

#include <oleacc.h>

#include <cstring>

namespace {

// Controls whose window text is what the user types or picks, not their name.
bool TakesItsLabelsName(HWND control) {
    const std::string name = WindowClassOf(control);
    for (const char* cls : {"Edit", "ListBox", "ComboBox", "SysListView32", "RichEdit", "RichEdit20A"})
        if (_stricmp(name.c_str(), cls) == 0) return true;
    return false;
}

// A static that shows nothing a reader could name: an empty text that no
// subclass draws over (a picture or bar draws over its own procedure), or an
// etched line between bands.
bool ShowsNothing(HWND control) {
    if (_stricmp(WindowClassOf(control).c_str(), "Static") != 0) return false;
    if (IsEtchedLine(control)) return true;
    const LONG type = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
    const bool textStyle =
        type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
    // The class record holds the system's own procedure for statics. A control with a different
    // one is subclassed and may draw something, so its empty text is not excused.
    WNDCLASSA cls = {};
    const bool subclassed = GetClassInfoA(nullptr, "Static", &cls) &&
                            reinterpret_cast<WNDPROC>(GetWindowLongPtrA(control, GWLP_WNDPROC)) != cls.lpfnWndProc;
    return textStyle && !subclassed && GetWindowTextLengthA(control) == 0;
}

}  // namespace

std::string WindowClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowTextOf(HWND window) {
    char text[1100] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string DescribeControl(HWND control) {
    return std::to_string(GetDlgCtrlID(control)) + " (" + WindowClassOf(control) + ")";
}

bool IsEtchedLine(HWND control) {
    if (_stricmp(WindowClassOf(control).c_str(), "Static") != 0) return false;
    const LONG type = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME;
}

std::string ControlName(HWND control) {
    if (!TakesItsLabelsName(control)) return WindowTextOf(control);
    // Walks back through the siblings, nearest first, and takes the first text that is not empty,
    // whatever class it belongs to. The order of the controls in the dialog therefore decides the
    // name.
    for (HWND before = GetWindow(control, GW_HWNDPREV); before; before = GetWindow(before, GW_HWNDPREV)) {
        const std::string text = WindowTextOf(before);
        if (!text.empty()) return text;
    }
    return "";
}

std::vector<HWND> VisibleControls(HWND dialog) {
    std::vector<HWND> controls;
    // IsWindowVisible also looks at the parents, so a dialog that is not shown gives an empty
    // list.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) controls.push_back(child);
    return controls;
}

std::vector<std::string> UnnamedVisibleControls(HWND dialog) {
    std::vector<std::string> unnamed;
    for (HWND child : VisibleControls(dialog)) {
        if (!ControlName(child).empty() || ShowsNothing(child)) continue;
        unnamed.push_back(DescribeControl(child));
    }
    return unnamed;
}

std::string AccessibleName(HWND control) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        !object)
        return "<no proxy>";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string result;
    // The call can succeed and still give no name, so both are checked. An empty result thus means
    // no name, while "<no proxy>" means no object.
    if (SUCCEEDED(object->get_accName(self, &name)) && name) {
        char text[512] = "";
        WideCharToMultiByte(CP_ACP, 0, name, -1, text, sizeof text, nullptr, nullptr);
        result = text;
        SysFreeString(name);
    }
    object->Release();
    return result;
}
