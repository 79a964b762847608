#include "tests/exports/ExportsFixture.h"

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
static void ResolveExport(HMODULE module, const char* name, PFN* out) {
    *out = reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    ASSERT_NE(nullptr, reinterpret_cast<void*>(*out)) << "missing export " << name;
}

void ExportsTest::LoadMonitor() {
    m_hLibrary = LoadLibraryA("V_PMON02.DLL");
    ASSERT_NE(nullptr, m_hLibrary) << "error " << GetLastError();
    ResolveExport(m_hLibrary, "PrMonitoringStart", &PrMonitoringStart);
    ResolveExport(m_hLibrary, "PrMonitoringEnd", &PrMonitoringEnd);
    ResolveExport(m_hLibrary, "PrGetChannel", &PrGetChannel);
    ResolveExport(m_hLibrary, "PrGetDeviceID", &PrGetDeviceID);
    ResolveExport(m_hLibrary, "PrGetStatus", &PrGetStatus);
    ResolveExport(m_hLibrary, "PrSendPrinterData", &PrSendPrinterData);
    ResolveExport(m_hLibrary, "PrGetPrinterData", &PrGetPrinterData);
    ResolveExport(m_hLibrary, "PrReleasePrinterData", &PrReleasePrinterData);
    ResolveExport(m_hLibrary, "PrSetRegDefaultValue", &PrSetRegDefaultValue);
    ResolveExport(m_hLibrary, "PrReleaseRegistry", &PrReleaseRegistry);
    ResolveExport(m_hLibrary, "PrGetTimerValue", &PrGetTimerValue);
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
    const char root[] = "software\\VESKA\\PRW3\\PRWData\\VKLTarget";
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, root, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    std::string found;
    char name[MAX_PATH];
    for (DWORD i = 0; found.empty(); ++i) {
        DWORD size = sizeof(name);
        if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::string path = std::string(root) + "\\" + name;
        char value[MAX_PATH] = {0};
        DWORD bytes = sizeof(value) - 1;
        HKEY target = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &target) != ERROR_SUCCESS)
            continue;
        if (RegQueryValueExA(target, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                             &bytes) == ERROR_SUCCESS &&
            lstrcmpiA(value, kPrinter) == 0)
            found = path;
        RegCloseKey(target);
    }
    RegCloseKey(key);
    return found;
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
