#include "tests/exports/ExportsFixture.h"

#include "prefs/MonitoringTarget.h"
#include "sim/SimWorld.h"

#include <cstring>

const char kPrinter[] = "PW Test Printer";
const char kDriver[] = "VESKA PX-T";
const char kProfile[] = "PX-T";
const char kDeviceId[] = "MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-T;CLS:PRINTER;";

namespace {

const char kTargetRoot[] = "software\\VESKA\\PRW3\\PRWData";

// Removes a key and everything below it under HKEY_CURRENT_USER.
void DeleteTree(HKEY root, const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    char name[MAX_PATH];
    for (;;) {
        DWORD size = sizeof(name);
        if (RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::string child = std::string(path) + "\\" + name;
        DeleteTree(root, child.c_str());
    }
    RegCloseKey(key);
    RegDeleteKeyA(root, path);
}

}  // namespace

std::string PrinterScenario(const std::string& printerLines, const std::string& worldLines) {
    std::string text =
        "[World]\n"
        "SetupDir = C:\\Printwatch\\Test\\\n"
        "ReceiveWait = 200\n" + worldLines +
        "\n[Printer]\n"
        "Name = " + std::string(kPrinter) + "\n"
        "Type = 1\n"
        "Driver = " + std::string(kDriver) + "\n"
        "Profile = " + std::string(kProfile) + "\n"
        "DeviceID = " + std::string(kDeviceId) + "\n"
        "Channel = 0x00000004, 0x0007\n"
        "Channel = 0x10010003, 0x0003\n";
    return text + printerLines;
}

void ExportsTest::SetUp() {
    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\Test", nullptr);
    m_scenarioPath = "C:\\Printwatch\\Test\\exports.scn";
}

void ExportsTest::TearDown() {
    if (m_hLibrary) FreeLibrary(m_hLibrary);
    SimClearWorld();
    DeleteTree(HKEY_CURRENT_USER, kTargetRoot);
}

void ExportsTest::ApplyScenario(const std::string& text) {
    DeleteTree(HKEY_CURRENT_USER, kTargetRoot);
    ASSERT_EQ(0, SimWriteScenario(m_scenarioPath.c_str(), text.c_str())) << SimLastError();
    ASSERT_EQ(0, SimApplyWorld(m_scenarioPath.c_str())) << SimLastError();
}

void ExportsTest::RewriteScenario(const std::string& text) {
    // The library notices a change by the file's write time and size.
    Sleep(20);
    ASSERT_EQ(0, SimWriteScenario(m_scenarioPath.c_str(), text.c_str())) << SimLastError();
}

template <class PFN>
static void Resolve(HMODULE module, const char* name, PFN* out) {
    ASSERT_TRUE(ResolveExport(module, name, out)) << "missing export " << name;
}

void ExportsTest::LoadMonitor() {
    m_hLibrary = LoadLibraryA("V_PMON02.DLL");
    ASSERT_NE(nullptr, m_hLibrary) << "error " << GetLastError();
    Resolve(m_hLibrary, "PrMonitoringStart", &PrMonitoringStart);
    Resolve(m_hLibrary, "PrMonitoringEnd", &PrMonitoringEnd);
    Resolve(m_hLibrary, "PrGetChannel", &PrGetChannel);
    Resolve(m_hLibrary, "PrGetDeviceID", &PrGetDeviceID);
    Resolve(m_hLibrary, "PrGetStatus", &PrGetStatus);
    Resolve(m_hLibrary, "PrSendPrinterData", &PrSendPrinterData);
    Resolve(m_hLibrary, "PrGetPrinterData", &PrGetPrinterData);
    Resolve(m_hLibrary, "PrReleasePrinterData", &PrReleasePrinterData);
    Resolve(m_hLibrary, "PrSetRegDefaultValue", &PrSetRegDefaultValue);
    Resolve(m_hLibrary, "PrReleaseRegistry", &PrReleaseRegistry);
    Resolve(m_hLibrary, "PrGetTimerValue", &PrGetTimerValue);
}

int ExportsTest::Start(const char* profile, DWORD window) {
    return PrMonitoringStart(window, kPrinter, kDriver, kPrinter, profile, nullptr, "PWRES.DLL",
                             nullptr);
}

STATUS_RESULT ExportsTest::GetStatus(int mode) {
    STATUS_RESULT r = {0, -7, -7, -7, -7, -7};
    r.result = PrGetStatus(mode, &r.notify, &r.sound, &r.printState, &r.statusNo, &r.notifyClass);
    return r;
}

std::string ExportsTest::TargetKey() const {
    char path[MAX_PATH] = {0};
    return FindTarget(kPrinter, 0, path) == 0 ? std::string(path) : std::string();
}

namespace {

// Reads a value of the expected type; false when it is missing or of another type.
bool QueryValue(const std::string& path, const char* name, DWORD expectedType,
                std::vector<BYTE>* data) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              type == expectedType;
    if (ok) {
        data->resize(size);
        ok = RegQueryValueExA(key, name, nullptr, &type, size ? data->data() : nullptr, &size) ==
             ERROR_SUCCESS;
        data->resize(size);
    }
    RegCloseKey(key);
    return ok;
}

}  // namespace

bool ExportsTest::ReadTargetDword(const char* name, DWORD* value) const {
    std::string path = TargetKey();
    std::vector<BYTE> data;
    if (path.empty() || !QueryValue(path, name, REG_DWORD, &data) || data.size() != sizeof(DWORD))
        return false;
    memcpy(value, data.data(), sizeof(DWORD));
    return true;
}

std::vector<BYTE> ExportsTest::ReadTargetBinary(const char* name) const {
    std::vector<BYTE> data;
    std::string path = TargetKey();
    if (path.empty() || !QueryValue(path, name, REG_BINARY, &data)) data.clear();
    return data;
}

void ExportsTest::WriteTargetDword(const char* subkey, const char* name, DWORD value) {
    std::string path = TargetKey();
    ASSERT_FALSE(path.empty()) << "the printer has no monitoring target";
    if (subkey) path += std::string("\\") + subkey;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}
