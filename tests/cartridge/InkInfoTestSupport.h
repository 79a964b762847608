// What the ink information dialog's tests share: finding the dialog among a
// thread's windows, reading its ten cells, and the setup file's accepted-cartridge
// lists.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// The thread's ink information dialogs (windows that hold the first cartridge's
// date cell), visible or not.
std::vector<HWND> InkInfoDialogsOf(DWORD threadId);
// The only one, or null when there is none or more than one.
HWND InkInfoDialogOf(DWORD threadId);

// The cells as a user reads them: the first cartridge's five rows from the top
// (date, three texts, vendor text), then the second's.
std::vector<std::string> InkInfoCells(HWND dialog);

// Writes the "KTAG" section of the setup file: each pair is a key and its value.
bool WriteKtagEntries(const std::string& setupFile, const std::vector<std::pair<std::string, std::string>>& entries);
