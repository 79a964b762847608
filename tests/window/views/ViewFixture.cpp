/*
 * Opens the resource library's dialog for each test, closes it afterwards, and reads the live
 * controls back by id. The library handle and the dialog handle are shared state: SetUp fills
 * them, the readers depend on them, and TearDown releases the dialog before the library. The
 * remaining functions build the status records, replies and job records that a test hands to a
 * view, and need no dialog.
 */
#include "tests/window/views/ViewFixture.h"

#include <cstring>

#include "controls/ControlClasses.h"
#include "resources/DetailIds.h"
#include "status/StatusTable.h"
#include "tests/support/Wait.h"

namespace {

// Where the dialog stands: away from the corner and the centre that the other
// window tests of a parallel run use.
const int kDialogX = 420;
const int kDialogY = 60;

}  // namespace

// TRUE for WM_INITDIALOG lets the system set the default focus; 0 for the rest leaves each message
// to the dialog manager.
INT_PTR CALLBACK ViewTest::DialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void ViewTest::SetUp() {
    m_hModule = LoadLibraryA("PWRES.DLL");
    ASSERT_NE(nullptr, m_hModule) << "PWRES.DLL beside the test";
    // The template's ink meters are of the library's own class: registered
    // before the dialog is made, as the ink view's construction does in the window.
    RegisterControlClasses(m_hModule);
    m_hDialog = CreateDialogParamA(m_hModule, MAKEINTRESOURCEA(IDD_DETAIL), nullptr, DialogProc, 0);
    ASSERT_NE(nullptr, m_hDialog) << "template 102: error " << GetLastError();
    // SWP_NOSIZE makes the two zeros ignored, so the template's size stays.
    SetWindowPos(m_hDialog, HWND_TOP, kDialogX, kDialogY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(m_hDialog, SW_SHOWNA);
    PumpMessages();
}

// Runs even when an assertion ended SetUp early, hence the handle checks. The dialog goes first,
// because a window class cannot be unregistered while a window of it exists.
void ViewTest::TearDown() {
    if (m_hDialog) DestroyWindow(m_hDialog);
    PumpMessages();
    if (m_hModule) {
        UnregisterControlClasses(m_hModule);
        FreeLibrary(m_hModule);
    }
}

bool ViewTest::Visible(int id) const {
    HWND control = Item(id);
    // IsWindowVisible would also ask the parents; the style bit tells only what was done to this
    // control.
    return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool ViewTest::Enabled(int id) const {
    HWND control = Item(id);
    return control && IsWindowEnabled(control);
}

std::string ViewTest::Text(int id) const {
    char text[2048] = {0};
    GetDlgItemTextA(m_hDialog, id, text, sizeof(text));
    return text;
}

int ViewTest::WindowTop(int id) const {
    RECT window, rc;
    GetWindowRect(m_hDialog, &window);
    // A missing control has a null handle, so the call fails and gives -1. Otherwise a control at
    // screen top 210 in a dialog at 60 gives 150.
    if (!GetWindowRect(Item(id), &rc)) return -1;
    return rc.top - window.top;
}

int ViewTest::WindowLeft(int id) const {
    RECT window, rc;
    GetWindowRect(m_hDialog, &window);
    if (!GetWindowRect(Item(id), &rc)) return -1;
    return rc.left - window.left;
}

std::string ViewTest::String(UINT id) const {
    char text[2048] = {0};
    return LoadStringA(m_hModule, id, text, sizeof(text)) > 0 ? text : "";
}

std::unique_ptr<CStatusObject> ViewTest::Record(int statusNo, const StatusReply* reply) {
    int index = FindStatusRecord(1, statusNo);
    // Without a record of its own, a number takes the -1 record, and failing that the first in the
    // table. The number asked for is then written over the record's.
    if (index < 0) index = FindStatusRecord(1, -1);
    STATUS_RECORD record = StatusRecord(index < 0 ? 0 : index);
    record.nStatusNo = statusNo;
    APPEARANCE_ROW appearance = {};
    if (const APPEARANCE_ROW* row = FindAppearance(record.nAppearance)) appearance = *row;
    STATUS_SUPPORT support;
    support.nKind = SUPPORT_NONE;
    support.hResource = nullptr;
    support.wValue = 0;
    return std::unique_ptr<CStatusObject>(new CStatusObject(reply, record, appearance, support));
}

StatusReply ViewTest::Reply(int count, const unsigned char (&levels)[7], uint16_t inkIndication) {
    StatusReply reply;
    InitStatusReply(&reply);
    reply.ST = 4;
    reply.IQNum = static_cast<uint8_t>(count);
    // The levels are copied whatever the count says, so a test can pass 4 with seven values.
    std::memcpy(reply.IQ, levels, sizeof(reply.IQ));
    reply.InkIndication = inkIndication;
    return reply;
}

PROGRESS_INFO Job(DWORD jobId, const char* document) {
    PROGRESS_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.dwJobId = jobId;
    if (document) {
        // strncpy adds no terminator to a name that fills the space; the last byte, still zero
        // from the memset, ends it.
        std::strncpy(info.szDocument, document, sizeof(info.szDocument) - 1);
    }
    return info;
}

CCurrentJob CurrentJob(const PROGRESS_INFO& info) {
    CCurrentJob job;
    job.SetRecord(info);
    return job;
}
