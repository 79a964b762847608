#include "status/SetupFileCache.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/FileStamp.h"
#include "foundation/Handle.h"
#include "foundation/LanguageList.h"
#include "foundation/RegistryWatch.h"
#include "foundation/SetupFile.h"

namespace {

// Guards the remembered reads (g_reads) and the HTML class probe (g_html): the
// status window's thread and a host's export calls read through them at once.
CCriticalSection& CacheLock() {
    static CCriticalSection lock;
    return lock;
}

// A drive path (C:\...) or a network path (\\server\...): nothing about it
// depends on the current directory.
bool IsAbsolutePath(const char* path) {
    const bool drive =
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':' && path[2] == '\\';
    return drive || (path[0] == '\\' && path[1] == '\\');
}

// Whether every resource library that the language section choice may test
// is a plain file name in the setup file's directory, so that the directory's
// write time covers its coming and going.
bool ResourceLibrariesArePlainNames(const char* setupFile) {
    std::vector<char> text(260);
    DWORD length;
    for (;;) {
        length = GetPrivateProfileSectionA("Language", text.data(), static_cast<DWORD>(text.size()), setupFile);
        if (length != text.size() - 2) break;
        if (text.size() > 64 * 1024) return false;
        text.resize(text.size() + 260);
    }
    const std::vector<LANGUAGE_ENTRY> entries = SplitLanguageSection(text.data(), static_cast<int>(length));
    for (const LANGUAGE_ENTRY& entry : entries) {
        char library[MAX_PATH];
        GetPrivateProfileStringA(entry.pszSection, "ResDll", "", library, sizeof library, setupFile);
        if (strpbrk(library, "\\/:*?")) return false;
    }
    return true;
}

struct INT_READ {
    std::string strKey;
    int nDefault;
    int nResult;
};

struct STRING_READ {
    std::string strKey;
    int nCapacity;
    int nResult;
    bool bWritten;         // the read wrote the buffer
    std::string strValue;  // what it left there
};

const size_t kMaxReads = 32;

// One setup file's remembered reads.
struct SETUP_READS {
    bool bValid = false;
    std::string strPath;
    LANGID lang = 0;
    FILE_STAMP file = {};
    FILE_STAMP directory = {};
    std::vector<INT_READ> ints;
    std::vector<STRING_READ> strings;
};

SETUP_READS g_reads;

// The remembered reads for the file, emptied when anything they rest on has
// changed; null when the file's reads are not remembered.
SETUP_READS* ReadsFor(const char* setupFile) {
    if (!setupFile || !IsAbsolutePath(setupFile)) return nullptr;
    const char* slash = strrchr(setupFile, '\\');
    const std::string directory(setupFile, static_cast<size_t>(slash - setupFile) + 1);
    FILE_STAMP file, dir;
    if (!GetFileStamp(setupFile, &file) || !GetFileStamp(directory.c_str(), &dir)) return nullptr;
    const LANGID lang = GetUserDefaultLangID();
    if (g_reads.bValid && g_reads.strPath == setupFile && g_reads.lang == lang && SameFileStamp(g_reads.file, file) &&
        SameFileStamp(g_reads.directory, dir))
        return &g_reads;
    g_reads = SETUP_READS();
    // Stamps first, then the reads: a change in between shows next time.
    if (!ResourceLibrariesArePlainNames(setupFile)) return nullptr;
    g_reads.bValid = true;
    g_reads.strPath = setupFile;
    g_reads.lang = lang;
    g_reads.file = file;
    g_reads.directory = dir;
    return &g_reads;
}

// Whether HKEY_CLASSES_ROOT ".HTM" opened, with the watches it rests on.
struct HTML_CLASS {
    bool bKnown = false;
    int nValue = 0;
    CRegistryWatch machine;
    CRegistryWatch user;
};

HTML_CLASS g_html;

int ProbeHtmlClass() {
    CRegKeyHandle key;
    return RegOpenKeyExA(HKEY_CLASSES_ROOT, ".HTM", 0, KEY_READ, key.Put()) == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace

int CachedLanguageInt(const char* key, int defaultValue, const char* setupFile) {
    if (!key || !setupFile) return ReadLanguageInt(key, defaultValue, setupFile);
    try {
        CLock lock(CacheLock());
        SETUP_READS* reads = ReadsFor(setupFile);
        if (!reads) return ReadLanguageInt(key, defaultValue, setupFile);
        for (const INT_READ& r : reads->ints)
            if (r.nDefault == defaultValue && r.strKey == key) return r.nResult;
        const int result = ReadLanguageInt(key, defaultValue, setupFile);
        if (reads->ints.size() < kMaxReads) reads->ints.push_back(INT_READ{key, defaultValue, result});
        return result;
    } catch (const std::bad_alloc&) {
        return ReadLanguageInt(key, defaultValue, setupFile);
    }
}

int CachedLanguageString(const char* key, char* buffer, int capacity, const char* setupFile) {
    if (!key || !buffer || capacity <= 0 || !setupFile) return ReadLanguageString(key, buffer, capacity, setupFile);
    try {
        CLock lock(CacheLock());
        SETUP_READS* reads = ReadsFor(setupFile);
        if (!reads) return ReadLanguageString(key, buffer, capacity, setupFile);
        for (const STRING_READ& r : reads->strings) {
            if (r.nCapacity != capacity || r.strKey != key) continue;
            if (r.bWritten) memcpy(buffer, r.strValue.c_str(), r.strValue.size() + 1);
            return r.nResult;
        }
        // A marker past the NUL tells whether the read wrote the buffer at all:
        // it does not when the language section cannot be found.
        std::vector<char> scratch(static_cast<size_t>(capacity) + 1, '\x01');
        const int result = ReadLanguageString(key, scratch.data(), capacity, setupFile);
        const bool written = memchr(scratch.data(), '\0', static_cast<size_t>(capacity)) != nullptr;
        if (written) memcpy(buffer, scratch.data(), strlen(scratch.data()) + 1);
        if (reads->strings.size() < kMaxReads)
            reads->strings.push_back(STRING_READ{key, capacity, result, written, written ? scratch.data() : ""});
        return result;
    } catch (const std::bad_alloc&) {
        return ReadLanguageString(key, buffer, capacity, setupFile);
    }
}

int IsHtmlClassRegistered() {
    CLock lock(CacheLock());
    if (g_html.bKnown) {
        const HANDLE events[] = {g_html.machine.GetEvent(), g_html.user.GetEvent()};
        if (!AnySignalledInRound(&g_html, events, 2)) return g_html.nValue;
        g_html.bKnown = false;
        PublishWatchEvents(&g_html, nullptr, 0);
    }
    // The watches first, then the probe.
    // A user without classes of their own gets them once "Classes" is created
    // under their "Software", which that key's watch sees.
    if (!g_html.machine.Arm(HKEY_LOCAL_MACHINE, "Software\\Classes", FALSE, REG_NOTIFY_CHANGE_NAME) ||
        (!g_html.user.Arm(HKEY_CURRENT_USER, "Software\\Classes", FALSE, REG_NOTIFY_CHANGE_NAME) &&
         !g_html.user.Arm(HKEY_CURRENT_USER, "Software", FALSE, REG_NOTIFY_CHANGE_NAME))) {
        g_html.machine.Reset();
        g_html.user.Reset();
        return ProbeHtmlClass();
    }
    const HANDLE events[] = {g_html.machine.GetEvent(), g_html.user.GetEvent()};
    PublishWatchEvents(&g_html, events, 2);
    g_html.nValue = ProbeHtmlClass();
    g_html.bKnown = true;
    return g_html.nValue;
}
