/*
 * Renders the ink information dialog from simulated data: it writes a scenario and a setup file,
 * names the scenario in PRW_SIM_SCENARIO, opens a command channel and runs the dialog on it. The
 * dialog subclass watches its own timer ticks until the reply is decoded, then posts itself a
 * message that takes the picture and closes it.
 */
#include "tools/screenshots/InkInfoShot.h"

#include "cartridge/InkInfoDlg.h"
#include "link/BidiApi.h"
#include "link/ChannelIds.h"
#include "link/CommandChannel.h"

const char kInkInfoShotName[] = "inkinfo.png";

namespace {

const char kPrinterName[] = "VESKA PX-700";
const UINT WM_CAPTURE = WM_APP + 1;

// Two cartridges as a printer reports them, and the entries that name them.
const char kScenario[] =
    "[World]\n"
    "ReceiveWait = 500\n"
    "[Printer]\n"
    "Name = VESKA PX-700\n"
    "Type = 1\n"
    "Channel = 0x10000005, 0x0003\n"
    "Reply = ii, 0, @BDC PS\\r\\nII:02;"
    "TSH:0102;PDY:18;PDM:04;IC1:0C1A;IC2:0001;IK1:01;IK2:02;TOV:10;TVU:20;LOG:VESKA INK;"
    "TSH:0103;PDY:18;PDM:07;IC1:0C2B;IC2:0001;IK1:01;IK2:03;TOV:10;TVU:20;LOG:VESKA INK;\\f\n";
// 3098 is 0x0C1A and 3115 is 0x0C2B, the IC1 values in the reply above, so the two texts must
// change together. Each entry ends with its own NUL, and the literal's terminator adds the second
// one that closes the list.
const char kKtagSection[] = "IInum=2\0LangID=1\0BLACK00=3098,1,2\0COLOR00=3115,1,3\0";

bool WriteText(const std::string& path, const char* text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(lstrlenA(text));
    const bool ok = WriteFile(file, text, length, &written, nullptr) && written == length;
    CloseHandle(file);
    return ok;
}

// Captured from inside its loop once the reply is shown, then closed.
class CShotInkInfo : public CInkInfoDlg {
public:
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CAPTURE) {
            m_bCaptured = PlaceAndCapture(hwnd, &m_image);
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return 1;
        }
        const int result = CInkInfoDlg::DialogProc(hwnd, message, wParam, lParam);
        // The base class has handled the tick by now, so the state is current. m_bAsked keeps
        // later ticks from asking for a second picture.
        if (message == WM_TIMER && GetState() == STATE_DECODED && !m_bAsked) {
            m_bAsked = true;
            PostMessageA(hwnd, WM_CAPTURE, 0, 0);
        }
        return result;
    }
    CAPTURED_IMAGE m_image;
    bool m_bCaptured = false;
    bool m_bAsked = false;
};

}  // namespace

bool RenderInkInfo(HINSTANCE resources, const std::string& dir, CAPTURED_IMAGE* image) {
    const std::string scenario = dir + "\\inkinfo.scn";
    const std::string setup = dir + "\\inkinfo.ini";
    if (!WriteText(scenario, kScenario)) return false;
    if (!WritePrivateProfileSectionA("KTAG", kKtagSection, setup.c_str())) return false;
    SetEnvironmentVariableA("PRW_SIM_SCENARIO", scenario.c_str());
    bool captured = false;
    {
        // The inner block destroys the dialog and then the channel before the variable is cleared
        // and the files are deleted. With an unusable channel the dialog is not started and the
        // result stays false.
        CCommandChannel channel(ZB_TYPE_LOCAL, kPrinterName, ZB_CHANNEL_COMMAND);
        CShotInkInfo dialog;
        dialog.SetTemplateModule(resources);
        if (channel.IsUsable()) dialog.Start(&channel, setup.c_str());
        captured = dialog.m_bCaptured;
        if (captured) *image = dialog.m_image;
    }
    SetEnvironmentVariableA("PRW_SIM_SCENARIO", nullptr);
    DeleteFileA(scenario.c_str());
    DeleteFileA((scenario + ".sent").c_str());
    DeleteFileA(setup.c_str());
    return captured;
}
