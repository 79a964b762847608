// The "Notify" subkey of a monitoring target: one REG_DWORD per notification
// item, named by the item number as three digits, defaulted from the setup file.
#pragma once

// 1 when the defaults were copied, 0 when not. Values already in an existing
// "Notify" key are kept: they are the user's.
int CopyNotifyDefaults(const char* targetKeyPath, const char* profileName, const char* setupFile);
