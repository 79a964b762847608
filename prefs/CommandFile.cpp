#include "prefs/CommandFile.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/DriverKey.h"
#include "foundation/Handle.h"
#include "foundation/PrinterHandle.h"
#include "prefs/CommandFileName.h"
#include "prefs/CommandScanner.h"
#include "prefs/CommandWriter.h"
#include "prefs/MonitoringTarget.h"

namespace {

// Far more than a command file written here can hold (17 lines of 1300 bytes);
// the rest of a larger file is not read.
const DWORD kMaxCommandFileBytes = 64 * 1024;
// GetPrinterA level 2 of one printer: its strings and DEVMODE.
const DWORD kMaxPrinterInfoBytes = 1024 * 1024;

void CopyCut(char* field, const char* text) { lstrcpynA(field, text ? text : "", MAX_PATH); }

bool IsExistingFile(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A disk file opened for reading; a device, pipe or console (which could keep
// a read waiting for ever) counts as not there.
CFileHandle OpenDiskFile(const char* path) {
    CFileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file && GetFileType(file.Get()) != FILE_TYPE_DISK) file.Reset();
    return file;
}

bool ReadPrefix(HANDLE file, std::string* text) {
    std::vector<char> buffer(kMaxCommandFileBytes);
    DWORD total = 0;
    while (total < kMaxCommandFileBytes) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data() + total, kMaxCommandFileBytes - total, &read, nullptr)) return false;
        if (read == 0) break;
        total += read;
    }
    text->assign(buffer.data(), total);
    return true;
}

}  // namespace

void GetCommandFileDirectory(char* directory) {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) {
        lstrcpynA(directory, ".\\", MAX_PATH);
        return;
    }
    // Backslash and NUL must both fit: a length of 258 puts them at 258 and 259, the last index;
    // at 259 nothing is added.
    if (temp[length - 1] != '\\' && length + 1 < sizeof temp) {
        temp[length] = '\\';
        temp[length + 1] = '\0';
    }
    lstrcpynA(directory, temp, MAX_PATH);
}

int JoinCommandFilePath(char* path, const char* directory, const char* name) {
    if (!path || !name || !name[0]) return 0;
    std::string joined = directory ? directory : "";
    if (!joined.empty()) {
        const bool dirSlash = joined.back() == '\\' || joined.back() == '/';
        const bool nameSlash = name[0] == '\\' || name[0] == '/';
        // "C:\T\" with "\V_P1.tmp" loses one of its two backslashes, and "C:\T" with "V_P1.tmp"
        // gains one; both give "C:\T\V_P1.tmp".
        if (dirSlash && nameSlash)
            ++name;
        else if (!dirSlash && !nameSlash)
            joined += '\\';
    }
    joined += name;
    // 259 characters and the NUL just fit. A longer path is refused, not cut, because a cut one
    // would name another file.
    if (joined.size() >= MAX_PATH) return 0;
    std::memcpy(path, joined.c_str(), joined.size() + 1);
    return 1;
}

CCommandFile::CCommandFile() {
    m_szCommandLine[0] = '\0';
    m_szDirectory[0] = '\0';
    ClearCommandOptions(&m_options);
}

CCommandFile::CCommandFile(const char* commandLine) : CCommandFile() { Parse(commandLine); }

CCommandFile::~CCommandFile() = default;

void CCommandFile::Parse(const char* commandLine) {
    if (!commandLine) return;
    CopyCut(m_szCommandLine, commandLine);
    // Scans the whole line, not the copy just cut to 259 characters, which only serves
    // GetSourceLine.
    ScanCommandLine(commandLine, strlen(commandLine), &m_options);
    // /A wins: when both are given, the /F file is neither read nor deleted. A string in the file
    // replaces the one from the command line, but no line of the file can clear a flag.
    if (m_options.szA[0]) {
        SetCommandString(m_options.szF, m_options.szA);
        Read(m_options.szA);
    } else if (m_options.szF[0]) {
        // The file read is the one deleted, whatever its own lines name.
        char name[MAX_PATH];
        CopyCut(name, m_options.szF);
        Read(name);
        DeleteNamed(name);
    }
    // Has to wait for the file: BE may stand on the command line and BH, BU, BD and BI in the
    // file, and an earlier check would drop BE.
    ApplyBankRule(&m_options);
    FillGaps();
}

int CCommandFile::MakeTempName() {
    char directory[MAX_PATH];
    GetCommandFileDirectory(directory);
    return MakeTempName(directory);
}

int CCommandFile::MakeTempName(const char* directory) {
    if (!directory) return 0;
    char made[MAX_PATH];
    if (!GetTempFileNameA(directory, kCommandFilePrefix, 0, made)) return 0;
    CopyCut(m_szDirectory, directory);
    SetCommandString(m_options.szF, KeptCommandFileName(made, directory));
    return 1;
}

int CCommandFile::GetFilePath(char* path) const { return JoinCommandFilePath(path, m_szDirectory, m_options.szF); }

int CCommandFile::Write() {
    char path[MAX_PATH];
    if (!IsCommandFileName(m_options.szF) || !GetFilePath(path)) return 0;
    std::string text;
    // The text is finished before the file is opened, because CREATE_ALWAYS would already have
    // emptied an existing file when a value is refused.
    if (!FormatCommandFile(m_options, "\r\n", &text)) return 0;
    CFileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    DWORD written = 0;
    if (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return 0;
    return written == text.size() ? 1 : 0;
}

int CCommandFile::Read(const char* fileName) {
    if (!fileName || !fileName[0]) return 0;
    CFileHandle file = OpenDiskFile(fileName);
    if (!file) {
        char directory[MAX_PATH];
        GetCommandFileDirectory(directory);
        CopyCut(m_szDirectory, directory);
        char path[MAX_PATH];
        if (!JoinCommandFilePath(path, directory, fileName)) return 0;
        file = OpenDiskFile(path);
        if (!file) return 0;
    }
    std::string text;
    if (!ReadPrefix(file.Get(), &text)) return 0;
    unsigned long stored = 0;
    ParseCommandFileText(text.data(), text.size(), &m_options, &stored);
    const COMMAND_OPTION* a = FindCommandOption("A", 1);
    // The mask is tested, not szA, which may still hold the command line's value. A is entry 18,
    // so its bit is 1 << 18. An A line without a value counts too and empties szF.
    if (stored & (1ul << (a - kCommandOptions))) SetCommandString(m_options.szF, m_options.szA);
    return 1;
}

int CCommandFile::Delete() { return DeleteNamed(m_options.szF); }

int CCommandFile::DeleteNamed(const char* name) {
    if (!name || !IsCommandFileName(name)) return 0;
    char path[MAX_PATH];
    // A name made here is unique in its own directory, not in the current one:
    // that directory is tried first.
    if (m_szDirectory[0] && JoinCommandFilePath(path, m_szDirectory, name) && IsExistingFile(path))
        return DeleteFileA(path) ? 1 : 0;
    // A full path from /F that Read opened as it stood left m_szDirectory empty and is found here.
    if (IsExistingFile(name)) return DeleteFileA(name) ? 1 : 0;
    if (m_szDirectory[0]) return 0;
    char directory[MAX_PATH];
    GetCommandFileDirectory(directory);
    if (!JoinCommandFilePath(path, directory, name) || !IsExistingFile(path)) return 0;
    return DeleteFileA(path) ? 1 : 0;
}

void CCommandFile::FillGaps() {
    if (m_options.szP[0] && (!m_options.szD[0] || !m_options.szO[0])) {
        CPrinterHandle printer;
        if (!OpenPrinterA(m_options.szP, printer.Put(), nullptr)) printer.Reset();
        DWORD needed = 0;
        if (printer && !GetPrinterA(printer.Get(), 2, nullptr, 0, &needed) && needed >= sizeof(PRINTER_INFO_2A) &&
            needed <= kMaxPrinterInfoBytes) {
            std::vector<BYTE> buffer(needed);
            if (GetPrinterA(printer.Get(), 2, buffer.data(), needed, &needed)) {
                const PRINTER_INFO_2A* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
                if (!m_options.szD[0] && info->pDriverName) SetCommandString(m_options.szD, info->pDriverName);
                if (!m_options.szO[0] && info->pPortName) SetCommandString(m_options.szO, info->pPortName);
            }
        }
    }
    if (m_options.szD[0] && !m_options.szM[0]) {
        char model[MAX_PATH];
        if (ReadDriverValue(model, kDriverModelId, m_options.szD, nullptr)) SetCommandString(m_options.szM, model);
    }
}

void CCommandFile::SetPrinterNames(const char* localName, const char* networkName, const char* profileName) {
    SetCommandString(m_options.szP, localName);
    SetCommandString(m_options.szO, networkName);
    SetCommandString(m_options.szM, profileName);
}
