// The installation's registry keys, relative to the root each is read under.
// Registry names do not depend on letter case, so one spelling serves every
// reader.
#pragma once

// HKEY_LOCAL_MACHINE: the installation's own key; its DWORD "log" switches the
// trace log on.
constexpr char kInstallKey[] = "software\\VESKA\\PRW3";
// HKEY_LOCAL_MACHINE: one REG_SZ per profile name, the full path of its setup file.
constexpr char kProfileKey[] = "software\\VESKA\\PRW3\\Profile";
// HKEY_LOCAL_MACHINE: followed by the driver name, the driver key ("ZBAPI32",
// the monitoring timers, "InstallPath", "ModelID").
constexpr char kDriverKeyPrefix[] = "software\\VESKA\\PRW3\\Driver\\";
// HKEY_LOCAL_MACHINE: the status window's error message switches.
constexpr char kCommonKey[] = "software\\VESKA\\PRW3\\PRWCommon";
// HKEY_CURRENT_USER: the monitoring targets of local and of network printers.
constexpr char kTargetRootLocal[] = "software\\VESKA\\PRW3\\PRWData\\VKLTarget";
constexpr char kTargetRootNetwork[] = "software\\VESKA\\PRW3\\PRWData\\VKNTarget";
