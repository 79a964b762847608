// The status window of a printer connection whose name is longer than the
// window table's first table takes (our spooler serves the connection): the
// window registers in the second table, "PrwV2MapFile2_02", and a second
// window for the printer hands its request over to it.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/Handle.h"
#include "tests/support/Wait.h"
#include "tests/window/WindowFixture.h"
#include "window/WindowIds.h"

namespace {

// Offsets of a record of the second table.
const size_t kLongRecordSize = 534, kLongNameField = 520, kLongStatusHandle = 522;
const size_t kLongRecords = 500;

// The record of the name in the second table: its first byte (0 free, 0xFF
// end) and status window handle; false when the table or the record is missing.
bool FindLongRecord(const std::string& name, HWND* window) {
    CKernelHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, "PrwV2MapFile2_02"));
    if (!mapping) return false;
    CMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, kLongRecordSize * kLongRecords));
    if (!view.IsValid()) return false;
    const unsigned char* base = static_cast<const unsigned char*>(view.Get());
    for (size_t i = 0; i < kLongRecords; ++i) {
        const unsigned char* record = base + i * kLongRecordSize;
        if (record[0] == 0xFF) return false;
        if (memchr(record, 0, kLongNameField + 1) == nullptr) continue;
        if (lstrcmpiA(reinterpret_cast<const char*>(record), name.c_str()) != 0) continue;
        DWORD handle = 0;
        memcpy(&handle, record + kLongStatusHandle, sizeof handle);
        *window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
        return true;
    }
    return false;
}

class LongNameWindowTest : public WindowTest {
protected:
    std::unique_ptr<CWindowThread> Open(const std::string& name) {
        PFN_PrStartView startView = PrStartView;
        const std::string setup = SetupFile();
        return std::unique_ptr<CWindowThread>(new CWindowThread([=] {
            return startView(REQUEST_DETAIL, name.c_str(), kDriver, name.c_str(), kProfile, setup.c_str(), "PWRES.DLL",
                             nullptr, 0);
        }));
    }
};

}  // namespace

TEST_F(LongNameWindowTest, NameOf261CharactersIsRegisteredInTheSecondTableAndHandedOver) {
    const std::string server = "\\\\printsrv\\";
    const std::string name = server + "Long queue " + std::string(261 - server.size() - 11, 'q');
    ASSERT_EQ(261u, name.size());
    SetUpPrinter(std::string("Status = ") + kReadyReply + "\n\n[Printer]\nName = " + name +
                 "\nType = 0\nDriver = " + kDriver + "\nProfile = " + kProfile + "\n");
    CreateTarget();
    CMessageBoxCloser boxes;  // the window finds no status for it over the simulated library

    std::unique_ptr<CWindowThread> first = Open(name);
    HWND window = first->WaitForVisibleWindow(10000);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(ResourceString(1100) + " : " + name, WindowText(window));
    HWND registered = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return FindLongRecord(name, &registered) && registered == window; }, 3000))
        << "the window's record in PrwV2MapFile2_02";

    // A second window for the printer gives its request to the first and ends.
    std::unique_ptr<CWindowThread> second = Open(name);
    ASSERT_TRUE(second->Join(10000)) << "the second window ended";
    EXPECT_EQ(0, second->Result());
    EXPECT_TRUE(IsWindow(window)) << "the first window runs on";
    ASSERT_TRUE(FindLongRecord(name, &registered));
    EXPECT_EQ(window, registered) << "the record still names the first window";

    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(first->Join(10000));
    EXPECT_EQ(0, first->Result());
    EXPECT_FALSE(FindLongRecord(name, &registered)) << "the record is freed when the window ends";
}
