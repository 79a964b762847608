// What the status window says against what it shows: a status text names only
// buttons the layout shows, and the document name goes with the job it names.
#include "tests/window/StatusWindowStateTest.h"

namespace {

class StatusTextsTest : public StatusWindowStateTest {};

// A caption as the user reads it: without the mnemonic's "&".
std::string Plain(const std::string& caption) {
    std::string plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        plain += caption[i];
    }
    return plain;
}

BOOL CALLBACK CollectShownCaption(HWND hwnd, LPARAM param) {
    if (ClassOf(hwnd) == "Button" && IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<std::string>*>(param)->push_back(Plain(WindowText(hwnd)));
    return TRUE;
}

}  // namespace

TEST_F(StatusTextsTest, StatusTextsNameOnlyButtonsTheLayoutShows) {
    // Every caption the OK and sub buttons take from a status record.
    const UINT captions[] = {IDS_BUTTON_OK, IDS_STOP, IDS_DISCHARGE_PAPER, IDS_INK_CANCEL, IDS_BUTTON_SUB};
    for (const int type : {DIALOG_TYPE_POPUP, DIALOG_TYPE_DETAIL}) {
        for (const PRINTER_STATE& state : kStates) {
            const std::string label = std::string(state.name) + (type == DIALOG_TYPE_POPUP ? ", popup" : ", detail");
            HWND window = OpenIn(state, type);
            ASSERT_NE(nullptr, window) << label;
            std::vector<std::string> shown;
            EnumChildWindows(window, CollectShownCaption, reinterpret_cast<LPARAM>(&shown));
            const std::string texts =
                ControlText(window, IDC_STATUS_TEXT) + "\n" + ControlText(window, IDC_MESSAGE_TEXT);
            for (UINT id : captions) {
                const std::string caption = Plain(ResourceString(id));
                if (texts.find("click " + caption) == std::string::npos) continue;
                EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), caption))
                    << label << ": the text names " << caption << ", which the window does not show:\n"
                    << texts;
            }
            End(window);
        }
    }
}

TEST_F(StatusTextsTest, TheDocumentNameGoesWhenItsJobHasEnded) {
    // The popup shows the job's document; the meter's last update after the
    // job's end finds no record any more: the job is finished, and the name
    // goes with it.
    HWND window = OpenIn(kStates[1], DIALOG_TYPE_POPUP);
    ASSERT_NE(nullptr, window);
    // The layout's change cleared the name; the next status shows it.
    PostMessageA(window, WM_STATUS_READ, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return ControlText(window, IDC_DOCUMENT_TEXT) == "Quarterly report.doc"; }, 2000))
        << ControlText(window, IDC_DOCUMENT_TEXT);
    PostMessageA(window, WM_PROGRESSIF_STATUS, 0, static_cast<LPARAM>(kJobId));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(window, IDC_DOCUMENT_TEXT).empty(); }, 3000))
        << "the popup still shows " << ControlText(window, IDC_DOCUMENT_TEXT);
    End(window);
}
