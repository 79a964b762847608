// The printer the preferences dialog is shown for, in its screenshot and in the
// layout test alike: a profile whose setup file has English, sounds on, the
// second tray icon and three of the four notification items on.
#pragma once
#include <string>

// Writes the profile's setup file beside this program under fileName and
// registers it for the profile. -> the setup file's path; empty when it could
// not be written or registered.
std::string SetUpPreferenceProfile(const char* profile, const char* fileName);
// Takes the profile's registration back and deletes its setup file.
void RemovePreferenceProfile(const char* profile, const std::string& setupFile);
