// The trace switch is read once when the library loads, and the exports write
// their scopes and lines into C:\TALOR.LOG.
#include "tests/exports/ExportsFixture.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

const char kLog[] = "C:\\TALOR.LOG";
// RegCreateKeyExA opens this key under HKEY_LOCAL_MACHINE or creates it when it is absent, so the
// switch can be set on a machine where nothing was installed.
const char kTraceKey[] = "Software\\Veska\\PRW3";

void SetTraceSwitch(DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTraceKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExA(key, "log", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

// Reads in binary mode because the expected lines end in \r\n, which text mode would reduce to \n.
// A log that does not exist gives an empty string, so the searches fail with a message instead of
// the helper failing.
std::string ReadLog() {
    std::ifstream in(kLog, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExportTraceTest : public ExportsTest {
protected:
    void TearDown() override {
        ExportsTest::TearDown();
        // The registry outlives the test's process, so a switch left at 1 would turn tracing on
        // for the next test that loads the library. The base class has already unloaded it, so
        // nothing can write to the log after the delete.
        SetTraceSwitch(0);
        DeleteFileA(kLog);
    }
};

}  // namespace

TEST_F(ExportTraceTest, ExportsWriteTheirScopesAndLines) {
    ApplyScenario(
        PrinterScenario("LocalMonitoringTimer = 15,30\n"
                        "Status = @BDC ST\\r\\nST:04;\\f\n"));
    DeleteFileA(kLog);
    // Must come before LoadMonitor: a switch set after loading has no effect on that load.
    SetTraceSwitch(1);
    LoadMonitor();
    ASSERT_EQ(0, Start());
    DWORD mainId = 0, subId = 0;
    ASSERT_EQ(0, PrGetChannel(&mainId, &subId));
    int network = 0;
    ASSERT_EQ(15, PrGetTimerValue(mainId, &network));
    STATUS_RESULT r = GetStatus();
    ASSERT_EQ(1, r.result);
    ASSERT_EQ(0, PrMonitoringEnd());

    std::string log = ReadLog();
    // Each line: eight hex digits of the tick count, ": ", two blanks a level.
    for (const char* line :
         {": ---\r\n", ": PrMonitoringStart()\r\n", ": PrGetChannel()\r\n", ": PrGetTimerValue()\r\n",
          ":   Get Timer String(for Registry) : 15,30\r\n", ":   Return, Timer Value(for Registry) : 15\r\n",
          ": PrGetStatus()\r\n", ":   ZBGetStatus(1st) : -4\r\n", ":   ---\r\n",
          ":   CStatusInfo::CreateStatusObject\r\n", ":     Channel : 00000004\r\n", ": PrMonitoringEnd()\r\n"})
        EXPECT_NE(std::string::npos, log.find(line)) << "missing \"" << line << "\" in:\n" << log;
    // Only the label is matched, because the result of the second call is not fixed here, unlike
    // the -4 of the first.
    EXPECT_NE(std::string::npos, log.find("ZBGetStatus(2nd) : ")) << log;
}

TEST_F(ExportTraceTest, SwitchIsReadOnlyWhenTheLibraryLoads) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n"));
    DeleteFileA(kLog);
    SetTraceSwitch(0);
    LoadMonitor();
    SetTraceSwitch(1);
    // This export logs a scope line whenever tracing is on, as the end of the test shows, so the
    // absence of a file proves that the new switch value was not picked up.
    ASSERT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(kLog)) << "tracing stays off until reloaded";
    // The reference has to be dropped first; otherwise the next LoadLibraryA would only raise the
    // count on the mapped module and its load-time code would not run again.
    FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    LoadMonitor();
    ASSERT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile));
    EXPECT_NE(std::string::npos, ReadLog().find(": PrReleaseRegistry()\r\n"));
}
