// The installation's registry keys, relative to the root each is read under.
// Registry names do not depend on letter case, so one spelling serves every
// reader.
#pragma once

// HKEY_LOCAL_MACHINE: the installation's own key; its DWORD "log" switches the
// trace log on.
constexpr char kInstallKey[] = "software\\VESKA\\PRW3";
// HKEY_LOCAL_MACHINE: one REG_SZ per profile name, the full path of its setup file.
constexpr char kProfileKey[] = "software\\VESKA\\PRW3\\Profile";
// HKEY_LOCAL_MACHINE: followed by the driver name, the driver key (DriverKey.h).
constexpr char kDriverKeyPrefix[] = "software\\VESKA\\PRW3\\Driver\\";
// HKEY_LOCAL_MACHINE: the status window's error message switches.
constexpr char kCommonKey[] = "software\\VESKA\\PRW3\\PRWCommon";
// HKEY_CURRENT_USER: one REG_SZ per printer name, the text of a service call.
constexpr char kServiceCallKey[] = "software\\VESKA\\PRW3\\PRWData";
// HKEY_LOCAL_MACHINE: followed by a driver name and a suffix, the support
// targets of the driver.
constexpr char kVendorKey[] = "software\\VESKA\\";
// HKEY_LOCAL_MACHINE: the bidirectional library's installation ("InstallDir",
// the versions), its monitoring agents of the second and the first generation.
constexpr char kZbapiInfoKey[] = "software\\VESKA\\ZBAPIInfo";
constexpr char kSharedAgent2Key[] = "software\\VESKA\\ZBPrinter\\SAgent2";
constexpr char kSharedAgentKey[] = "software\\VESKA\\ZBPrinter\\SAgent";
// HKEY_LOCAL_MACHINE: present on the 9x family when the NWLINK protocol is installed.
constexpr char kNwlinkKey[] = "Enum\\Network\\NWLINK";
// HKEY_CURRENT_USER: the programs started at log-on.
constexpr char kRunKey[] = "software\\Microsoft\\Windows\\CurrentVersion\\Run";
// HKEY_CURRENT_USER: the monitoring targets of local and of network printers.
constexpr char kTargetRootLocal[] = "software\\VESKA\\PRW3\\PRWData\\VKLTarget";
constexpr char kTargetRootNetwork[] = "software\\VESKA\\PRW3\\PRWData\\VKNTarget";
