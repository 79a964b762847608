#include "tests/exports/ExportsFixture.h"

#include "prefs/MonitoringTarget.h"
#include "tests/support/Registry.h"

#include <cstring>

const char kPrinter[] = "PW Test Printer";
const char kDriver[] = "VESKA PX-T";
const char kProfile[] = "PX-T";
const char kDeviceId[] = "MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-T;CLS:PRINTER;";

std::string PrinterScenario(const std::string& printerLines, const std::string& worldLines) {
    std::string text =
        "[World]\n"
        "SetupDir = C:\\Printwatch\\Test\\\n"
        "ReceiveWait = 200\n" +
        worldLines +
        "\n[Printer]\n"
        "Name = " +
        std::string(kPrinter) +
        "\n"
        "Type = 1\n"
        "Driver = " +
        std::string(kDriver) +
        "\n"
        "Profile = " +
        std::string(kProfile) +
        "\n"
        "DeviceID = " +
        std::string(kDeviceId) +
        "\n"
        "Channel = 0x00000004, 0x0007\n"
        "Channel = 0x10010003, 0x0003\n";
    // The caller's lines go last because the [Printer] section is still open there. Text added
    // after them can begin a section of its own, as the [Job] of the print-to-file test does.
    return text + printerLines;
}

// Nothing is loaded here, since the scenario and any registry switch must be in place before the
// library loads and they differ from test to test.
void ExportsTest::SetUp() {}

void ExportsTest::TearDown() {
    // The library goes before the printers it was talking to (m_printer).
    if (m_hLibrary) FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
}

void ExportsTest::ApplyScenario(const std::string& text) { ASSERT_TRUE(m_printer.Apply(text)); }

void ExportsTest::RewriteScenario(const std::string& text) { ASSERT_TRUE(m_printer.Rewrite(text)); }

void ExportsTest::LoadMonitor() {
    m_hLibrary = LoadLibraryA("V_PMON02.DLL");
    ASSERT_NE(nullptr, m_hLibrary) << "error " << GetLastError();
    ResolveSessionExports(m_hLibrary);
}

int ExportsTest::Start(const char* profile, DWORD window) {
    // The null arguments stand for no setup file and no request block, so this starts a session
    // and never waits for a job that prints to a file.
    return PrMonitoringStart(window, kPrinter, kDriver, kPrinter, profile, nullptr, "PWRES.DLL", nullptr);
}

STATUS_RESULT ExportsTest::GetStatus(int mode) {
    // The outputs start at -7, so a test can tell an output the export left alone from one it set
    // to 0.
    STATUS_RESULT r = {0, -7, -7, -7, -7, -7};
    r.result = PrGetStatus(mode, &r.notify, &r.sound, &r.printState, &r.statusNo, &r.notifyClass);
    return r;
}

std::string ExportsTest::TargetKey() const {
    char path[MAX_PATH] = {0};
    // FindTarget answers 0 when it finds the target; any other result becomes an empty string,
    // which the readers below treat as no value.
    return FindTarget(kPrinter, 0, path) == 0 ? std::string(path) : std::string();
}

bool ExportsTest::ReadTargetDword(const char* name, DWORD* value) const {
    std::string path = TargetKey();
    std::vector<BYTE> data;
    // A REG_DWORD of any length but four bytes counts as unreadable. On false, *value keeps what
    // the caller put there.
    if (path.empty() || !ReadRegistryValue(HKEY_CURRENT_USER, path, name, REG_DWORD, &data) ||
        data.size() != sizeof(DWORD))
        return false;
    memcpy(value, data.data(), sizeof(DWORD));
    return true;
}

std::vector<BYTE> ExportsTest::ReadTargetBinary(const char* name) const {
    std::vector<BYTE> data;
    std::string path = TargetKey();
    // A missing target, a missing value and a value of no bytes all come back as an empty vector.
    if (path.empty() || !ReadRegistryValue(HKEY_CURRENT_USER, path, name, REG_BINARY, &data)) data.clear();
    return data;
}

void ExportsTest::WriteTargetDword(const char* subkey, const char* name, DWORD value) {
    std::string path = TargetKey();
    ASSERT_FALSE(path.empty()) << "the printer has no monitoring target";
    // A null subkey writes to the target key itself; otherwise the value goes one level below it.
    if (subkey) path += std::string("\\") + subkey;
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, path, name, value)) << path << " " << name;
}
