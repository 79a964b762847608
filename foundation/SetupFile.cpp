#include "foundation/SetupFile.h"
#include "foundation/Handle.h"
#include "foundation/LanguageList.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include <cstring>
#include <new>
#include <vector>

static const LANGID LANG_ENGLISH_US = 0x0409;

// The [Language] section, grown by 260 bytes while GetPrivateProfileSectionA
// reports that it did not fit (it then returns the buffer size minus 2).
// Returns the length read; 0 when there is no such section.
static int ReadLanguageSectionText(const char* setupFile, std::vector<char>& buffer) {
    DWORD size = 260;
    for (;;) {
        buffer.assign(size, '\0');
        const DWORD length = GetPrivateProfileSectionA("Language", buffer.data(), size, setupFile);
        if (length != size - 2) return static_cast<int>(length < size ? length : size - 1);
        size += 260;
    }
}

// Whether the entry's "ResDll" names a file beside the setup file.
static bool ResourceLibraryExists(const char* section, const char* directory, const char* setupFile) {
    char library[MAX_PATH];
    GetPrivateProfileStringA(section, "ResDll", "", library, sizeof library, setupFile);
    if (library[0] == '\0') return false;
    const size_t directoryLength = strlen(directory);
    const size_t libraryLength = strlen(library);
    if (directoryLength + libraryLength >= MAX_PATH) return false;
    char path[MAX_PATH];
    memcpy(path, directory, directoryLength);
    memcpy(path + directoryLength, library, libraryLength + 1);
    WIN32_FIND_DATAA found;
    CFindHandle find(FindFirstFileA(path, &found));
    return find.IsValid();
}

// The name of the chosen entry (pointing into `text`), or null when no entry
// has its resource library.
static const char* ChooseSection(LANGID lang, const char* setupFile, std::vector<char>& text) {
    const int length = ReadLanguageSectionText(setupFile, text);
    std::vector<LANGUAGE_ENTRY> entries = SplitLanguageSection(text.data(), length);
    if (entries.empty()) return nullptr;

    // The library is looked for beside the setup file only.
    char directory[MAX_PATH] = "";
    const char* slash = strrchr(setupFile, '\\');
    if (slash && static_cast<size_t>(slash - setupFile) + 1 < sizeof directory) {
        const size_t directoryLength = static_cast<size_t>(slash - setupFile) + 1;
        memcpy(directory, setupFile, directoryLength);
        directory[directoryLength] = '\0';
    }

    const char* chosen = entries[ChooseLanguageEntry(entries, lang)].pszSection;
    if (ResourceLibraryExists(chosen, directory, setupFile)) return chosen;
    chosen = entries[ChooseLanguageEntry(entries, LANG_ENGLISH_US)].pszSection;
    if (ResourceLibraryExists(chosen, directory, setupFile)) return chosen;
    for (const LANGUAGE_ENTRY& entry : entries) {
        if (ResourceLibraryExists(entry.pszSection, directory, setupFile)) return entry.pszSection;
    }
    return nullptr;
}

int GetLanguageSectionFor(LANGID lang, char* section, int* capacity, const char* setupFile) {
    if (!section || !capacity || *capacity <= 0 || !setupFile || !*setupFile) return -1;
    try {
        std::vector<char> text;
        const char* name = ChooseSection(lang, setupFile, text);
        if (!name) {
            section[0] = '\0';
            return -1;
        }
        const int needed = static_cast<int>(strlen(name)) + 1;
        if (needed > *capacity) {
            *capacity = needed;
            return -4;
        }
        memcpy(section, name, needed);
        return 0;
    } catch (const std::bad_alloc&) {
        return -3;
    }
}

int GetLanguageSection(char* section, int* capacity, const char* setupFile) {
    return GetLanguageSectionFor(GetUserDefaultLangID(), section, capacity, setupFile);
}

int ReadLanguageString(const char* key, char* buffer, int capacity, const char* setupFile) {
    if (!key || !buffer || capacity <= 0 || !setupFile) return -1;
    char section[MAX_PATH];
    int sectionCapacity = sizeof section;
    if (GetLanguageSection(section, &sectionCapacity, setupFile) < 0) return -1;
    const DWORD length = GetPrivateProfileStringA(section, key, "", buffer, static_cast<DWORD>(capacity), setupFile);
    return length > 0 ? 0 : -1;
}

int ReadLanguageInt(const char* key, int defaultValue, const char* setupFile) {
    if (!key || !setupFile) return -1;
    char section[MAX_PATH];
    int sectionCapacity = sizeof section;
    if (GetLanguageSection(section, &sectionCapacity, setupFile) < 0) return -1;
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, setupFile));
}

int GetDriverName(const char* profileName, char* buffer) {
    if (!profileName || !buffer) return 0;
    CRegistryKey profiles(HKEY_LOCAL_MACHINE, kProfileKey);
    char setupFile[MAX_PATH];
    if (!profiles.ReadStringTo(profileName, setupFile, sizeof setupFile) || setupFile[0] == '\0') return 0;

    char driver[MAX_PATH];
    const DWORD length = GetPrivateProfileStringA("Install", "DRVNAME", "", driver, sizeof driver, setupFile);
    // 258 characters is where a 260-byte buffer counts as overflowed; a value
    // that really did not fit comes back cut to 259 characters, and a cut
    // driver name is no better than none.
    if (length == 0 || length == 258 || length >= sizeof driver - 1) {
        lstrcpynA(buffer, "VESKA ", MAX_PATH);
        lstrcpynA(buffer + 6, profileName, MAX_PATH - 6);
    } else {
        memcpy(buffer, driver, length + 1);
    }
    return 1;
}
