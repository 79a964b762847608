// Our winspool.drv, loaded in place of Wine's (this program runs with
// "winspool.drv=n,b" and lies beside it): printers still open through Wine's
// spooler, and the scenario's print jobs are seen through the real GetJobA and
// EnumJobsA, in this process and in a second one (spoolpeek.exe), with their
// data types, appearing and vanishing on the scenario's timeline.
#include <gtest/gtest.h>
#include <windows.h>

#include <winspool.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "sim/ScenarioFile.h"
#include "tests/sim/SimTestSupport.h"

namespace {

// Checks a replacement winspool.drv through the ordinary spooler calls, against a scenario with
// one local queue, one connection and three jobs. The fixture writes and applies that scenario
// before each test and clears it afterwards. Some tests call the spooler in this process; others
// go through Peek, which starts spoolpeek.exe and turns its output file into a map that Value
// reads. Where a job stands depends on the time since the scenario file was last written, so
// rewriting the file starts the timeline again.
struct SpoolerTraits {
    using Type = HANDLE;
    // Null stands for "not open", which is also what Open hands back when OpenPrinterA leaves its
    // handle untouched.
    static Type Empty() { return nullptr; }
    // Printer handles are given back to the spooler; CloseHandle is for kernel objects.
    static void Close(Type h) { ClosePrinter(h); }
};
using CSpoolerHandle = CHandle<SpoolerTraits>;

// The scenario text spells out both printer names again, so a change here has to be made there
// too.
const char kLocal[] = "Sim Spool PX";
const char kConnection[] = "\\\\simsrv\\PX-Net";
// 259 characters and the closing zero fill exactly MAX_PATH, 260.
const std::string kLongDocument(259, 'd');

// Job 41 prints for 600000 ms, ten minutes, so it is still printing whenever a test looks and job
// 42 keeps waiting behind it. Job 42 has no Datatype line, which is how the tests get at the
// default, RAW.
std::string SpoolerScenario() {
    return "[World]\nSetupDir = C:\\Printwatch\\SpoolTest\\\n"
           "[Printer]\nName = Sim Spool PX\nDriver = VESKA PX-700\nPort = SIMSPOOL:\n"
           "[Printer]\nName = \\\\simsrv\\PX-Net\nType = 0\nDriver = VESKA PX-900\nPort = NE01:\n"
           "[Job]\nPrinter = Sim Spool PX\nJobId = 41\nDocument = Annual report.doc\nDatatype = NT EMF 1.008\n"
           "Pages = 10\nDuration = 600000\n"
           "[Job]\nPrinter = Sim Spool PX\nJobId = 42\nDocument = " +
           kLongDocument +
           "\nDuration = 1000\n"
           "[Job]\nPrinter = \\\\simsrv\\PX-Net\nJobId = 51\nDocument = Net.doc\nDatatype = NT EMF 1.003\n"
           "Duration = 600000\n";
}

std::string ProgramDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A result of 0 is a failure, and one as large as the buffer means that the path was cut off.
    if (n == 0 || n >= sizeof path) return ".\\";
    char* slash = std::strrchr(path, '\\');
    // Keeps the backslash, so a file name can be appended: C:\bin\test.exe gives C:\bin\.
    return slash ? std::string(path, slash + 1) : ".\\";
}

// Runs spoolpeek.exe for one job and reads its "key=value" lines. withOurs
// false runs a copy of it from a directory of its own, where Wine loads its own
// spooler whatever the override says. (The override itself cannot be dropped
// for a child: Wine takes it from the environment the parent was started with,
// not from SetEnvironmentVariableA.)
std::map<std::string, std::string> Peek(const char* printer, DWORD jobId, bool withOurs = true) {
    std::map<std::string, std::string> seen;
    char temp[MAX_PATH];
    // The result is 0 on failure and larger than the buffer when the path does not fit; both fall
    // back to the current directory below.
    DWORD n = GetTempPathA(sizeof temp, temp);
    // The process id keeps two runs of this program from writing to the same file.
    std::string output = std::string(n && n < sizeof temp ? temp : ".\\") + "spoolpeek_" +
                         std::to_string(GetCurrentProcessId()) + ".txt";
    // An output left from before must go, or a child that fails to write would seem to have
    // answered.
    DeleteFileA(output.c_str());
    std::string program = ProgramDirectory() + "spoolpeek.exe";
    std::string alone = std::string(n && n < sizeof temp ? temp : ".\\") + "spoolpeek_alone";
    if (!withOurs) {
        CreateDirectoryA(alone.c_str(), nullptr);
        std::string copy = alone + "\\spoolpeek.exe";
        EXPECT_TRUE(CopyFileA(program.c_str(), copy.c_str(), FALSE)) << GetLastError();
        program = copy;
    }
    // The quotes keep a name such as Sim Spool PX in one argument; spoolpeek.exe gives up unless
    // it gets exactly three after its own name.
    std::string line = "\"" + program + "\" \"" + output + "\" \"" + printer + "\" " + std::to_string(jobId);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    BOOL started =
        CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    if (!started) {
        ADD_FAILURE() << "cannot start " << program << ": " << GetLastError();
        return seen;
    }
    CKernelHandle process(info.hProcess);
    CKernelHandle thread(info.hThread);
    // The output is complete only once the child has ended, and the copied program can be deleted
    // only then.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.Get(), 30000));
    if (!withOurs) {
        DeleteFileA(program.c_str());
        // The copy has to go first, as only an empty directory can be removed.
        RemoveDirectoryA(alone.c_str());
    }

    std::string text;
    EXPECT_TRUE(ReadFileText(output.c_str(), &text)) << output;
    DeleteFileA(output.c_str());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts.
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        size_t equals = entry.find('=');
        // Splits at the first equals sign, so a value may contain more of them: "pages=0/10" gives
        // pages and 0/10. A key that comes twice keeps its last value.
        if (equals != std::string::npos) seen[entry.substr(0, equals)] = entry.substr(equals + 1);
        start = end + 1;
    }
    return seen;
}

std::string Value(const std::map<std::string, std::string>& seen, const char* key) {
    auto it = seen.find(key);
    return it == seen.end() ? "<none>" : it->second;
}

// Every text of a record lies inside the block the spooler filled, with its zero.
bool TextsInside(const std::vector<BYTE>& block, std::initializer_list<const char*> texts) {
    const char* first = reinterpret_cast<const char*>(block.data());
    const char* last = first + block.size();
    for (const char* text : texts) {
        // A null pointer is a text the record does not have, which is allowed.
        if (!text) continue;
        if (text < first || text >= last) return false;
        // strnlen returns the full limit when it meets no zero, so equality means that the text
        // runs to the end of the block unterminated.
        if (strnlen(text, static_cast<size_t>(last - text)) == static_cast<size_t>(last - text)) return false;
    }
    return true;
}

// The module that the first import of a library from another module points
// into; null when the module does not import it.
void* ModuleOfImport(HMODULE module, const char* library) {
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    // The module is already mapped, so offsets in its headers are simply added to its base
    // address.
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return nullptr;
    // The list of imported libraries ends with a descriptor whose Name is 0.
    for (const IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), library) != 0) continue;
        // In a loaded module these slots hold the addresses the loader filled in, not the names to
        // look up.
        void* const* slots = reinterpret_cast<void* const*>(base + d->FirstThunk);
        MEMORY_BASIC_INFORMATION memory = {};
        if (!slots[0] || !VirtualQuery(slots[0], &memory, sizeof memory)) return nullptr;
        // For an address inside a loaded module this is the module's base, the same value as its
        // HMODULE, so callers can compare the two.
        return memory.AllocationBase;
    }
    return nullptr;
}

class Spooler : public ::testing::Test {
protected:
    // The file must be written before it is applied. A failure in either step keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_TRUE(m_scenario.Write(SpoolerScenario()));
        ASSERT_EQ(0, SimApplyWorld(m_scenario.Path().c_str())) << SimLastError();
    }
    void TearDown() override { SimClearWorld(); }

    CSpoolerHandle Open(const char* name) {
        HANDLE raw = nullptr;
        // EXPECT rather than ASSERT, since an ASSERT cannot leave a function that returns a value;
        // callers check the handle themselves.
        EXPECT_TRUE(OpenPrinterA(const_cast<char*>(name), &raw, nullptr)) << name << ": " << GetLastError();
        return CSpoolerHandle(raw);
    }

    CTestScenario m_scenario;
};

TEST_F(Spooler, ThisProgramHasOursWithWinesBesideIt) {
    HMODULE ours = GetModuleHandleA("winspool.drv");
    ASSERT_NE(nullptr, ours);
    typedef HMODULE(WINAPI * PFN_SIM)();
    // The tests tell the two libraries apart by this export. Calling it gives the module of Wine's
    // spooler, which must lack the export.
    PFN_SIM sim = reinterpret_cast<PFN_SIM>(GetProcAddress(ours, "PwSimSpooler"));
    ASSERT_NE(nullptr, sim) << "the override is not in force: Wine's own spooler is loaded";
    HMODULE wine = sim();
    ASSERT_NE(nullptr, wine);
    EXPECT_NE(ours, wine);
    EXPECT_EQ(nullptr, GetProcAddress(wine, "PwSimSpooler"));
    // This program's imports and those of a library loaded now bind to ours.
    // (LoadLibraryA by the bare name is no guide once Wine's is loaded too:
    // here it gave Wine's.)
    EXPECT_EQ(static_cast<void*>(ours), ModuleOfImport(GetModuleHandleA(nullptr), "winspool.drv"));
    // Loaded here for its own import of winspool.drv, which is bound only now, with both spoolers
    // already in the process.
    CModule dialogs(LoadLibraryA("comdlg32.dll"));
    ASSERT_TRUE(dialogs);
    EXPECT_EQ(static_cast<void*>(ours), ModuleOfImport(dialogs.Get(), "winspool.drv"));
}

// Wine's winspool.drv sets up its spooler in its own DllMain; loaded from
// another library's DllMain, under the loader lock, that work held up every
// thread of the host that started, ended or loaded a library (the demo hung).
// A fresh process whose library calls the spooler in its DllMain: ours answers
// without loading Wine's there, and loads it on the next ordinary call.
TEST_F(Spooler, WinesLibraryIsNeverLoadedUnderTheLoaderLock) {
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    ASSERT_TRUE(n && n < sizeof temp);
    std::string output = std::string(temp) + "spoolattach_" + std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(output.c_str());
    std::string program = ProgramDirectory() + "spoolattachprobe.exe";
    std::string line = "\"" + program + "\" \"" + output + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(
        CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        << GetLastError();
    CKernelHandle process(info.hProcess);
    CKernelHandle thread(info.hThread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.Get(), 30000));
    std::string text;
    ASSERT_TRUE(ReadFileText(output.c_str(), &text)) << output;
    DeleteFileA(output.c_str());
    // attach: ours alone, the attach's open failed as with no spooler
    // (ERROR_MOD_NOT_FOUND); after: Wine's beside ours.
    EXPECT_EQ("loaded=1\nattach=1\nopen=0,126\nours=1\nbuiltin=1\nafter=2\n", text);
}

TEST_F(Spooler, PrintersOpenAndReadThroughWinesSpooler) {
    CSpoolerHandle printer = Open(kLocal);
    ASSERT_TRUE(printer);
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterA(printer.Get(), 2, nullptr, 0, &needed));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    // The texts follow the fixed record in the same block, so the size has to exceed the structure
    // alone.
    ASSERT_GT(needed, sizeof(PRINTER_INFO_2A));
    std::vector<BYTE> block(needed);
    ASSERT_TRUE(GetPrinterA(printer.Get(), 2, block.data(), needed, &needed)) << GetLastError();
    const PRINTER_INFO_2A* info = reinterpret_cast<const PRINTER_INFO_2A*>(block.data());
    ASSERT_TRUE(info->pPrinterName && info->pDriverName && info->pPortName);
    EXPECT_STREQ(kLocal, info->pPrinterName);
    EXPECT_STREQ("VESKA PX-700", info->pDriverName);
    EXPECT_STREQ("SIMSPOOL:", info->pPortName);
    // Jobs 41 and 42 come from the scenario and were never printed, so the count shows that the
    // scenario's jobs are added to what the spooler reports.
    EXPECT_EQ(2u, info->cJobs) << "the scenario's jobs of the queue";

    HANDLE raw = nullptr;
    EXPECT_FALSE(OpenPrinterA(const_cast<char*>("No Such Printer"), &raw, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME), GetLastError());

    // Passed on to Wine's library as it stands.
    needed = 0;
    DWORD count = 0;
    // Only the size matters here, so the result is not looked at.
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
    ASSERT_GT(needed, 0u);
    std::vector<BYTE> list(needed);
    ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, list.data(), needed, &needed, &count));
    bool listed = false;
    for (DWORD i = 0; i < count; ++i) {
        // The block is an array of level 4 records with their texts behind them; a name may be
        // null.
        const char* name = reinterpret_cast<const PRINTER_INFO_4A*>(list.data())[i].pPrinterName;
        listed = listed || (name && std::strcmp(name, kLocal) == 0);
    }
    EXPECT_TRUE(listed);
}

TEST_F(Spooler, APrinterConnectionOfTheScenarioOpensWithItsJobs) {
    CSpoolerHandle printer = Open(kConnection);
    ASSERT_TRUE(printer);
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterA(printer.Get(), 2, nullptr, 0, &needed));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    std::vector<BYTE> block(needed);
    ASSERT_TRUE(GetPrinterA(printer.Get(), 2, block.data(), needed, &needed)) << GetLastError();
    const PRINTER_INFO_2A* info = reinterpret_cast<const PRINTER_INFO_2A*>(block.data());
    // Each text pointer of the record has to point into the caller's block, because the caller has
    // nothing else to keep alive.
    EXPECT_TRUE(TextsInside(block, {info->pServerName, info->pPrinterName, info->pShareName, info->pPortName,
                                    info->pDriverName, info->pPrintProcessor, info->pDatatype}));
    // Server and share are the two parts of the name \\simsrv\PX-Net.
    EXPECT_STREQ("\\\\simsrv", info->pServerName);
    EXPECT_STREQ(kConnection, info->pPrinterName);
    EXPECT_STREQ("PX-Net", info->pShareName);
    EXPECT_STREQ("VESKA PX-900", info->pDriverName);
    EXPECT_EQ(static_cast<DWORD>(PRINTER_ATTRIBUTE_NETWORK), info->Attributes);
    EXPECT_EQ(1u, info->cJobs);
    // Job 51 runs for ten minutes, so the queue is printing when this is read.
    EXPECT_EQ(static_cast<DWORD>(PRINTER_STATUS_PRINTING), info->Status);
    // The buffer is large enough for level 2, so it is the level that gets refused.
    EXPECT_FALSE(GetPrinterA(printer.Get(), 7, block.data(), needed, &needed));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_LEVEL), GetLastError());
    // Wine's library does not know the handle and turns it away.
    EXPECT_FALSE(GetPrinterW(printer.Get(), 2, nullptr, 0, &needed));

    HANDLE raw = nullptr;
    EXPECT_FALSE(OpenPrinterA(const_cast<char*>("\\\\simsrv\\Other"), &raw, nullptr)) << "not in the scenario";
}

TEST_F(Spooler, GetJobAndEnumJobsKeepTheSizeExchange) {
    CSpoolerHandle printer = Open(kLocal);
    ASSERT_TRUE(printer);
    for (DWORD level : {1u, 2u}) {
        SCOPED_TRACE(level);
        DWORD needed = 0;
        EXPECT_FALSE(GetJobA(printer.Get(), 42, level, nullptr, 0, &needed));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
        // The block must hold the fixed record and at least the 259 characters of the document
        // with their zero.
        ASSERT_GT(needed, kLongDocument.size() + (level == 1 ? sizeof(JOB_INFO_1A) : sizeof(JOB_INFO_2A)));
        std::vector<BYTE> block(needed);
        DWORD again = 0;
        // One byte short must fail just as no buffer does, and ask for the same size again.
        EXPECT_FALSE(GetJobA(printer.Get(), 42, level, block.data(), needed - 1, &again));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
        EXPECT_EQ(needed, again);
        ASSERT_TRUE(GetJobA(printer.Get(), 42, level, block.data(), needed, &again)) << GetLastError();
        // Both point into the block of this round and are set by whichever branch fits the level,
        // so the checks below serve both record types.
        const char* document = nullptr;
        const char* datatype = nullptr;
        if (level == 1) {
            const JOB_INFO_1A* job = reinterpret_cast<const JOB_INFO_1A*>(block.data());
            EXPECT_TRUE(TextsInside(block, {job->pPrinterName, job->pMachineName, job->pUserName, job->pDocument,
                                            job->pDatatype, job->pStatus}));
            EXPECT_EQ(42u, job->JobId);
            EXPECT_EQ(2u, job->Position);
            document = job->pDocument;
            datatype = job->pDatatype;
        } else {
            const JOB_INFO_2A* job = reinterpret_cast<const JOB_INFO_2A*>(block.data());
            EXPECT_TRUE(TextsInside(
                block, {job->pPrinterName, job->pMachineName, job->pUserName, job->pDocument, job->pNotifyName,
                        job->pDatatype, job->pPrintProcessor, job->pParameters, job->pDriverName, job->pStatus}));
            EXPECT_EQ(42u, job->JobId);
            EXPECT_STREQ("VESKA PX-700", job->pDriverName);
            EXPECT_EQ(0u, job->Status) << "waits behind job 41";
            document = job->pDocument;
            datatype = job->pDatatype;
        }
        ASSERT_TRUE(document && datatype);
        EXPECT_EQ(kLongDocument, document) << "the longest document, whole";
        EXPECT_STREQ("RAW", datatype);
    }

    // What the spooler refuses.
    BYTE small[16];
    DWORD needed = 0;
    // The buffer handed in has 16 bytes, too few for a job record, so these errors have to come
    // before any complaint about its size.
    const struct {
        DWORD dwJobId;
        DWORD dwLevel;
        LPDWORD pNeeded;
        DWORD dwError;
        const char* pszLabel;
    } kRefusals[] = {
        {43, 2, &needed, ERROR_INVALID_PARAMETER, "a job the scenario does not have"},
        {51, 2, &needed, ERROR_INVALID_PARAMETER, "a job of another queue"},
        {41, 3, &needed, ERROR_INVALID_LEVEL, "level 3 is for EnumJobs"},
        {41, 9, &needed, ERROR_INVALID_LEVEL, "no such level"},
        {41, 2, nullptr, ERROR_INVALID_PARAMETER, "no size to give back"},
    };
    for (const auto& r : kRefusals) {
        // Reset first, so that a code left by an earlier call cannot pass for the expected one.
        SetLastError(0);
        EXPECT_FALSE(GetJobA(printer.Get(), r.dwJobId, r.dwLevel, small, sizeof small, r.pNeeded)) << r.pszLabel;
        EXPECT_EQ(r.dwError, GetLastError()) << r.pszLabel;
    }

    // EnumJobsA: the queue in order, from a first job on.
    for (DWORD level : {1u, 2u, 3u}) {
        SCOPED_TRACE(level);
        // Preset to 7 to show that the failing call really writes 0.
        DWORD returned = 7;
        needed = 0;
        EXPECT_FALSE(EnumJobsA(printer.Get(), 0, 10, level, nullptr, 0, &needed, &returned));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
        EXPECT_EQ(0u, returned);
        std::vector<BYTE> block(needed);
        ASSERT_TRUE(EnumJobsA(printer.Get(), 0, 10, level, block.data(), needed, &needed, &returned));
        ASSERT_EQ(2u, returned);
        // The three record types differ in layout, so the block has to be read as the type that
        // belongs to the level.
        DWORD first = level == 1   ? reinterpret_cast<const JOB_INFO_1A*>(block.data())[0].JobId
                      : level == 2 ? reinterpret_cast<const JOB_INFO_2A*>(block.data())[0].JobId
                                   : reinterpret_cast<const JOB_INFO_3*>(block.data())[0].JobId;
        EXPECT_EQ(41u, first);
        if (level == 3) {
            // Level 3 records link the queue: job 41 names 42 as its successor.
            EXPECT_EQ(42u, reinterpret_cast<const JOB_INFO_3*>(block.data())[0].NextJobId);
        }
        // The first job is given as a position counted from 0, not as a job id, so 1 skips job 41.
        ASSERT_TRUE(EnumJobsA(printer.Get(), 1, 10, level, block.data(), needed, &needed, &returned));
        EXPECT_EQ(1u, returned) << "from the second job on";
        // The call before has rewritten needed for job 42 alone, so the full size of the block is
        // passed instead.
        ASSERT_TRUE(
            EnumJobsA(printer.Get(), 0, 1, level, block.data(), static_cast<DWORD>(block.size()), &needed, &returned));
        EXPECT_EQ(1u, returned) << "one job asked for";
    }
}

TEST_F(Spooler, ASecondProcessSeesTheScenarioJobsWithTheirDataTypes) {
    std::map<std::string, std::string> emf = Peek(kLocal, 41);
    EXPECT_EQ("ours", Value(emf, "spooler"));
    EXPECT_EQ("1,0", Value(emf, "open"));
    // The pair is the call's result and its error code, 0 after success.
    EXPECT_EQ("1,0", Value(emf, "job2"));
    EXPECT_EQ("41", Value(emf, "id"));
    EXPECT_EQ(kLocal, Value(emf, "printer"));
    EXPECT_EQ("Annual report.doc", Value(emf, "document"));
    EXPECT_EQ("NT EMF 1.008", Value(emf, "datatype"));
    EXPECT_EQ("NT EMF 1.008", Value(emf, "datatype1"));
    EXPECT_EQ(std::to_string(JOB_STATUS_PRINTING), Value(emf, "status"));
    EXPECT_EQ("1", Value(emf, "position"));
    // Ten pages spread over ten minutes leave the count at 0 this early.
    EXPECT_EQ("0/10", Value(emf, "pages"));
    EXPECT_EQ("41,42", Value(emf, "jobs"));
    // Finding the text at position 0 makes this a prefix test: the line reads "0,122," and then
    // the size, which is not fixed here.
    EXPECT_EQ(0u, Value(emf, "size2").find("0," + std::to_string(ERROR_INSUFFICIENT_BUFFER) + ","))
        << "the first call asks for the size";

    std::map<std::string, std::string> raw = Peek(kLocal, 42);
    EXPECT_EQ("RAW", Value(raw, "datatype"));
    EXPECT_EQ("0", Value(raw, "status"));
    EXPECT_EQ("2", Value(raw, "position"));

    std::map<std::string, std::string> net = Peek(kConnection, 51);
    EXPECT_EQ("1,0", Value(net, "open"));
    EXPECT_EQ("NT EMF 1.003", Value(net, "datatype"));
    EXPECT_EQ("51", Value(net, "jobs"));

    // Without ours, Wine's spooler knows no job of another process and no connection.
    std::map<std::string, std::string> wine = Peek(kLocal, 41, false);
    EXPECT_EQ("wine", Value(wine, "spooler"));
    EXPECT_EQ("1,0", Value(wine, "open"));
    // The id line is written only after the job was fetched, so its absence means that the job was
    // not found.
    EXPECT_EQ("<none>", Value(wine, "id"));
    std::map<std::string, std::string> wineNet = Peek(kConnection, 51, false);
    EXPECT_EQ("wine", Value(wineNet, "spooler"));
    EXPECT_NE("1,0", Value(wineNet, "open")) << "Wine's spooler cannot open the connection";
}

TEST_F(Spooler, ASecondProcessSeesAJobAppearProgressAndVanish) {
    // Enters at 2.5 s, prints 4 pages in 2 s, is forgotten at 5.5 s.
    ASSERT_TRUE(
        m_scenario.Write("[Printer]\nName = Sim Spool PX\n"
                         "[Job]\nPrinter = Sim Spool PX\nJobId = 61\nDocument = Brief\nPages = 4\n"
                         "Start = 2500\nDuration = 2000\nVanish = 5500\n"));
    // Writing the file again has restarted the timeline, while the printer is still the one SetUp
    // installed. The job prints from 2500 to 4500 ms and stays listed as printed until 5500 ms.
    const DWORD kStart = 2500, kEnd = 4500, kVanish = 5500, kMargin = 150;
    int before = 0, printing = 0, gone = 0;
    // Below any page count, so the first sample passes even at page 0.
    int lastPage = -1;
    DWORD deadline = GetTickCount() + 40000;
    for (;;) {
        // Every sample costs the start of a process, so the samples come at uneven times; the
        // child therefore reports the elapsed time it saw itself.
        std::map<std::string, std::string> seen = Peek(kLocal, 61);
        ASSERT_EQ("1,0", Value(seen, "open"));
        ASSERT_NE("<none>", Value(seen, "elapsed"));
        DWORD elapsed = static_cast<DWORD>(std::stoul(Value(seen, "elapsed")));
        bool there = Value(seen, "id") == "61";
        SCOPED_TRACE(elapsed);
        // Samples close to a change may fall on either side of it.
        auto nearChange = [&](DWORD moment) { return elapsed + kMargin >= moment && elapsed <= moment + kMargin; };
        if (!nearChange(kStart) && !nearChange(kEnd) && !nearChange(kVanish)) {
            if (elapsed < kStart) {
                EXPECT_FALSE(there) << "not yet in the queue";
                // Before its start the job is refused like one that does not exist, not with a
                // request for a larger buffer.
                EXPECT_EQ(0u, Value(seen, "size2").find("0," + std::to_string(ERROR_INVALID_PARAMETER) + ","));
                ++before;
            } else if (elapsed < kVanish) {
                EXPECT_TRUE(there);
                EXPECT_EQ(std::to_string(elapsed < kEnd ? JOB_STATUS_PRINTING : JOB_STATUS_PRINTED),
                          Value(seen, "status"));
                std::string pages = Value(seen, "pages");
                // Reading stops at the slash, so "3/4" gives 3.
                int page = std::atoi(pages.c_str());
                EXPECT_GE(page, lastPage) << pages;
                lastPage = page;
                if (elapsed < kEnd) ++printing;
            } else {
                EXPECT_FALSE(there) << "forgotten";
                EXPECT_EQ("", Value(seen, "jobs")) << "the queue is empty";
                ++gone;
            }
        }
        // Leaves after a sample later than 5800 ms, which has already been counted as gone. The
        // deadline ends the loop if the elapsed time never gets there.
        if (elapsed > kVanish + 2 * kMargin || GetTickCount() > deadline) break;
        Sleep(100);
    }
    // Without these counts the test would pass even if no sample had fallen into one of the
    // phases.
    EXPECT_GT(before, 0);
    EXPECT_GT(printing, 0);
    EXPECT_GT(gone, 0);
    EXPECT_GT(lastPage, 0) << "pages were printed";
}

}  // namespace
