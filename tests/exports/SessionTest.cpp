// The exported interface driven in the order a printer driver uses it, against
// the simulated printer: outputs, return codes and what lands in the registry.
#include "tests/exports/ExportsFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The escapes are doubled so that the scenario file holds a backslash and a letter on a single
// line. The simulated printer sends real control bytes for them, which kReadyBytes spells out for
// comparison.
const char kReady[] = "@BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f";
const char kReadyBytes[] = "@BDC ST\r\nST:04;IQ:4B3C50645A4664;\f";
// These are the two channels PrinterScenario offers. The first has attributes 0x0007 and serves
// status; the second has 0x0003, which lacks the status bit.
const DWORD kMainChannel = 0x00000004;
const DWORD kSubChannel = 0x10010003;

}  // namespace

TEST_F(ExportsTest, CallingOrderReadsStatusAndStoresIt) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReady + "\n"));
    LoadMonitor();

    ASSERT_EQ(0, Start());
    // Starting at 1, a value neither channel has, shows that the call really wrote both outputs.
    DWORD mainId = 1, subId = 1;
    ASSERT_EQ(0, PrGetChannel(&mainId, &subId));
    EXPECT_EQ(kMainChannel, mainId);
    EXPECT_EQ(kSubChannel, subId);

    int size = 0;
    EXPECT_EQ(1, PrGetDeviceID(nullptr, &size)) << "a size query answers 1";
    ASSERT_GE(size, static_cast<int>(strlen(kDeviceId)));
    // The x filling means the string comparison below passes only if the export wrote the
    // terminating NUL itself.
    std::vector<char> id(static_cast<size_t>(size) + 1, 'x');  // the size and a NUL
    size += 1;
    EXPECT_EQ(0, PrGetDeviceID(id.data(), &size));
    EXPECT_STREQ(kDeviceId, id.data());

    STATUS_RESULT r = GetStatus();
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(1, r.statusNo) << "ST 04 is the ready status";
    EXPECT_EQ(1, r.notifyClass);
    EXPECT_EQ(1, r.printState);

    std::vector<BYTE> stored = ReadTargetBinary("Status");
    // The comparison covers the full length of the binary value, so a NUL stored after the reply
    // would fail it.
    EXPECT_EQ(std::string(kReadyBytes), std::string(stored.begin(), stored.end()))
        << "the raw reply is stored exactly as received";
    DWORD value = 0;
    ASSERT_TRUE(ReadTargetDword("Channel", &value));
    EXPECT_EQ(kMainChannel, value);
    ASSERT_TRUE(ReadTargetDword("ComStatus", &value));
    EXPECT_EQ(1u, value);

    EXPECT_EQ(0, PrMonitoringEnd());
    // GetModuleHandleA takes no reference, so looking does not disturb the hold being tested.
    EXPECT_EQ(nullptr, GetModuleHandleA("ZBAPI.DLL")) << "the last hold unloads the library";
}

TEST_F(ExportsTest, DeviceIdBufferTooSmallCorrectsTheSize) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReady + "\n"));
    LoadMonitor();
    ASSERT_EQ(0, Start());
    // Eight bytes against an ID of 46 characters. The first byte is not NUL, so finding one there
    // later shows the export cleared it.
    char small[8] = "xxxxxxx";
    int size = sizeof(small);
    EXPECT_EQ(1, PrGetDeviceID(small, &size));
    EXPECT_GT(size, static_cast<int>(sizeof(small)));
    EXPECT_EQ('\0', small[0]) << "the buffer is emptied first";
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, DeviceIdInABufferOfTheReportedSizeIsTerminated) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReady + "\n"));
    LoadMonitor();
    ASSERT_EQ(0, Start());
    int size = 0;
    ASSERT_EQ(1, PrGetDeviceID(nullptr, &size));
    // The size reported is the library's: it counts the ID's characters only.
    const int length = static_cast<int>(strlen(kDeviceId));
    EXPECT_EQ(length, size);

    // Exactly the reported size, and nothing after it that could end the text:
    // the ID comes back terminated inside the buffer, its last byte giving way.
    std::vector<char> exact(static_cast<size_t>(size), 'x');
    EXPECT_EQ(0, PrGetDeviceID(exact.data(), &size));
    ASSERT_NE(nullptr, memchr(exact.data(), '\0', exact.size())) << "the ID is not terminated inside the buffer";
    // With 46 bytes for 46 characters, 45 are kept and the NUL takes the place of the final
    // semicolon, yet the call still answers 0. A caller who wants the whole ID must therefore pass
    // 47, one more than the size query reports.
    EXPECT_EQ(std::string(kDeviceId, static_cast<size_t>(length - 1)), exact.data());

    // One byte more holds the whole ID and its NUL.
    int roomy = length + 1;
    std::vector<char> room(static_cast<size_t>(roomy), 'x');
    EXPECT_EQ(0, PrGetDeviceID(room.data(), &roomy));
    EXPECT_STREQ(kDeviceId, room.data());

    // One byte less than reported cannot hold it: the size is corrected and nothing is read.
    int smaller = length - 1;
    // 45 bytes is the first size refused: the call answers 1 and puts 46 back into the size.
    std::vector<char> small(static_cast<size_t>(smaller), 'x');
    EXPECT_EQ(1, PrGetDeviceID(small.data(), &smaller));
    EXPECT_EQ(length, smaller);
    EXPECT_EQ('\0', small[0]);
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, CallsWithoutSessionFail) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReady + "\n"));
    LoadMonitor();
    DWORD mainId = 5, subId = 5;
    EXPECT_EQ(1, PrGetChannel(&mainId, &subId));
    // PrGetChannel clears its outputs even when it fails, whereas PrGetStatus below leaves them
    // alone.
    EXPECT_EQ(0u, mainId);
    EXPECT_EQ(0u, subId);
    int size = 0;
    EXPECT_EQ(1, PrGetDeviceID(nullptr, &size));
    STATUS_RESULT r = GetStatus();
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(-7, r.statusNo) << "outputs are not touched without a session";
    void* data = reinterpret_cast<void*>(0x1234);
    // Releasing succeeds without a session and leaves the pointer as it was, while sending fails
    // with 1.
    EXPECT_EQ(0, PrReleasePrinterData(&data));
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), data);
    size = 9;
    EXPECT_EQ(1, PrSendPrinterData(0, &size, &data));
}

TEST_F(ExportsTest, SecondStartKeepsTheSessionAndAddsAHold) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReady + "\n"));
    LoadMonitor();
    ASSERT_EQ(0, Start());
    ASSERT_EQ(0, Start());
    // Two starts took two holds, so the first end leaves one and the library stays loaded; the
    // second end drops it to none and unloads it.
    ASSERT_EQ(0, PrMonitoringEnd());
    EXPECT_NE(nullptr, GetModuleHandleA("ZBAPI.DLL")) << "the second start's hold remains";
    ASSERT_EQ(0, PrMonitoringEnd());
    EXPECT_EQ(nullptr, GetModuleHandleA("ZBAPI.DLL"));
    // A new session loads and initialises the library again.
    ASSERT_EQ(0, Start());
    EXPECT_NE(nullptr, GetModuleHandleA("ZBAPI.DLL"));
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, EmptyProfileNameFailsAndInvalidatesTheProfile) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReady + "\n"));
    LoadMonitor();
    ASSERT_EQ(0, Start());
    // The session and the profile are separate state. The refused start leaves the session
    // standing but marks the profile invalid, so PrGetChannel fails until a start with a good
    // profile makes it valid again.
    EXPECT_EQ(1, Start(""));
    DWORD mainId = 0, subId = 0;
    EXPECT_EQ(1, PrGetChannel(&mainId, &subId)) << "the profile is not valid now";
    ASSERT_EQ(0, Start()) << "the session is still there";
    EXPECT_EQ(0, PrGetChannel(&mainId, &subId));
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, PrinterDataExchangeMovesNothing) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReady + "\n"));
    LoadMonitor();
    ASSERT_EQ(0, Start());
    int size = 42;
    void* data = reinterpret_cast<void*>(0x1234);
    // The call reports success and leaves the size alone, but sets the caller's pointer to null,
    // so a caller must not keep its only copy of an address there.
    EXPECT_EQ(0, PrSendPrinterData(3, &size, &data));
    EXPECT_EQ(42, size);
    EXPECT_EQ(nullptr, data);
    data = reinterpret_cast<void*>(0x1234);
    // A null size is accepted here, since no data is moved.
    EXPECT_EQ(0, PrGetPrinterData(3, nullptr, &data));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, UnusableLibraryFailsEveryExportThatNeedsIt) {
    struct {
        const char* world;
        const char* printer;
        const char* label;
    } cases[] = {
        {"", "Library = ZBNOSEND.DLL\n", "a library without ZBSend"},
        {"Fault = ZBInitialize, -1\n", "", "ZBInitialize failing"},
    };
    for (const auto& c : cases) {
        // The two faults go into different sections: the library name belongs to [Printer] and the
        // fault line to [World].
        ApplyScenario(PrinterScenario(std::string(c.printer) + "Status = " + kReady + "\n", c.world));
        LoadMonitor();
        EXPECT_EQ(1, Start()) << c.label;
        DWORD mainId = 0, subId = 0;
        EXPECT_EQ(1, PrGetChannel(&mainId, &subId)) << c.label;
        int network = 9;
        // A failed timer query answers -1, not the 1 of the other exports, because 1 would be a
        // valid interval.
        EXPECT_EQ(-1, PrGetTimerValue(4, &network)) << c.label;
        STATUS_RESULT r = GetStatus();
        EXPECT_EQ(1, r.result) << c.label;
        EXPECT_EQ(-7, r.statusNo) << c.label << ": outputs untouched";
        // Ending fails too after a start that could not use the library, while a start refused for
        // an overlong name is followed by an end that answers 0.
        EXPECT_EQ(1, PrMonitoringEnd()) << c.label;
        // Each round needs a fresh load, as the library keeps process-wide state that would carry
        // one case's failure into the next.
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
}

TEST_F(ExportsTest, MissingDriverLibraryFallsBackToTheDefault) {
    ApplyScenario(PrinterScenario(std::string("Library = NOSUCHZB.DLL\nStatus = ") + kReady + "\n"));
    LoadMonitor();
    ASSERT_EQ(0, Start());
    // Only a library that cannot be found is replaced by ZBAPI.DLL. One that loads but lacks
    // ZBSend fails the start, as the test above shows.
    EXPECT_NE(nullptr, GetModuleHandleA("ZBAPI.DLL"));
    STATUS_RESULT r = GetStatus();
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(0, PrMonitoringEnd());
}
