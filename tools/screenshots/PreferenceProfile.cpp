/*
 * Writes an INI-style setup file into the running program's directory and registers its full path
 * under HKEY_LOCAL_MACHINE, as a value named after the profile. The set-up call returns that path
 * and the removal call needs it to delete the file, so the caller keeps it in between.
 */
#include "tools/screenshots/PreferenceProfile.h"

#include <windows.h>

#include "foundation/Handle.h"
#include "foundation/RegistryPaths.h"

namespace {

std::string ProgramDirectory() {
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path cut off by the buffer gives a length equal to the buffer size and counts as empty,
    // like the 0 of a failed call; the directory is then empty and the file name stays relative.
    std::string directory(path, length < sizeof path ? length : 0);
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

std::string SetupText(const std::string& profile) {
    return "[Language]\r\nENGLISH=09,01\r\n"
           "[ENGLISH]\r\nResDll=PWRES.DLL\r\nSOUND=1\r\n"
           "[Install]\r\nDRVNAME=VESKA " +
           profile + "\r\n[" + profile +
           "]\r\nSoundNotifyEnable=1\r\nTrayIconEnable=1\r\nTrayIconSelected=1\r\nITEMNUM=4\r\n"
           "ITEM012=1\r\nITEM011=1\r\nITEM009=0\r\nITEM501=1\r\n";
}

}  // namespace

std::string SetUpPreferenceProfile(const char* profile, const char* fileName) {
    const std::string setupFile = ProgramDirectory() + fileName;
    const std::string text = SetupText(profile);
    {
        CFileHandle file(
            CreateFileA(setupFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            return std::string();
    }
    HKEY profiles = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProfileKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &profiles, nullptr) !=
        ERROR_SUCCESS)
        return std::string();
    CRegKeyHandle profileKey(profiles);
    // The size of a REG_SZ value includes its terminating null, hence the + 1.
    RegSetValueExA(profiles, profile, 0, REG_SZ, reinterpret_cast<const BYTE*>(setupFile.c_str()),
                   static_cast<DWORD>(setupFile.size() + 1));
    return setupFile;
}

void RemovePreferenceProfile(const char* profile, const std::string& setupFile) {
    HKEY profiles = nullptr;
    // The file is deleted below even when the key cannot be opened.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileKey, 0, KEY_SET_VALUE, &profiles) == ERROR_SUCCESS) {
        RegDeleteValueA(profiles, profile);
        RegCloseKey(profiles);
    }
    DeleteFileA(setupFile.c_str());
}
