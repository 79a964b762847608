// Names and numbers of the simulated printer world, in one place.
#pragma once

// Messages the simulated library posts to the windows it was given.
const unsigned int WM_ZBAPI_READ = 0x401;    // lParam: channel handle; a command reply is ready
const unsigned int WM_ZBAPI_STATUS = 0x402;  // lParam: channel handle; the printer's status changed

// ZBSetOption options: the value points at a DWORD holding the window handle.
const int ZB_OPTION_READ_WINDOW = 3;
const int ZB_OPTION_STATUS_WINDOW = 4;

// Results of the simulated library. 0 or more is success.
const int ZBR_OK = 0;
const int ZBR_FAILED = -1;  // not initialised, no scenario
const int ZBR_BAD_ARGUMENT = -2;
const int ZBR_NO_PRINTER = -3;  // no printer of that type and name
const int ZBR_MORE_DATA = -4;   // the size needed is in *size
const int ZBR_NO_CHANNEL = -5;  // the printer has no such channel
const int ZBR_BAD_HANDLE = -6;
const int ZBR_NO_DEVICE_ID = -7;  // the scenario gives the printer no device ID
const int ZBR_NO_REPLY = -10;     // nothing arrived within the wait

// Where the library finds its scenario file.
#define SIM_SCENARIO_ENV "PRW_SIM_SCENARIO"
#define SIM_REGISTRY_KEY "Software\\PrintwatchSim"
#define SIM_REGISTRY_VALUE "Scenario"

// The watcher thread's poll period, in ms.
const unsigned int SIM_WATCH_PERIOD = 50;

// The companion programs (V_PICON2.EXE, zbapiset.exe) write what they were given
// to a record file named by these variables; without one they write nothing.
#define SIM_TRAY_RECORD_ENV "PRW_SIM_TRAY_RECORD"
#define SIM_SETUP_RECORD_ENV "PRW_SIM_SETUP_RECORD"
// The tray icon program waits for this named event (at most SIM_TRAY_HOLD_LIMIT ms)
// before it exits: a program that keeps running.
#define SIM_TRAY_HOLD_ENV "PRW_SIM_TRAY_HOLD"
const unsigned int SIM_TRAY_HOLD_LIMIT = 60000;
// "1": the setup program answers failure and changes nothing.
#define SIM_SETUP_FAIL_ENV "PRW_SIM_SETUP_FAIL"

// What the library's setup program switches: the monitoring agent's keys.
#define SIM_AGENT2_KEY "software\\VESKA\\ZBPrinter\\SAgent2"
#define SIM_AGENT2_VALUE "AllowMonitoring"
#define SIM_AGENT_KEY "software\\VESKA\\ZBPrinter\\SAgent"
