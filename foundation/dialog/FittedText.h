// A label's text cut with "..." so that it fits the label.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"

// Sets the control's text, cut back to the longest prefix that fits its client
// width with "..." after it, as the control's own font measures it and as the
// control draws "&" (a prefix, unless a label has SS_NOPREFIX).
void SetFittedText(HWND control, const char* text);

// A label that shows its text fitted as SetFittedText fits it, measured again
// only when the text, the control, its width or its font changed, or when the
// control no longer shows what was set last.
class CFittedLabel {
public:
    CFittedLabel() : m_hControl(nullptr), m_nWidth(-1), m_hFont(nullptr) {}
    CFittedLabel(const CFittedLabel&) = delete;
    CFittedLabel& operator=(const CFittedLabel&) = delete;

    void Set(HWND control, const char* text);

private:
    HWND m_hControl;
    LONG m_nWidth;
    HFONT m_hFont;
    CRefString m_strText;   // the whole text last asked for
    CRefString m_strShown;  // what the control was given for it
};
