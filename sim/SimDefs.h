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
const int ZBR_FAILED = -1;          // not initialised, no scenario
const int ZBR_BAD_ARGUMENT = -2;
const int ZBR_NO_PRINTER = -3;      // no printer of that type and name
const int ZBR_MORE_DATA = -4;       // the size needed is in *size
const int ZBR_NO_CHANNEL = -5;      // the printer has no such channel
const int ZBR_BAD_HANDLE = -6;
const int ZBR_NO_DEVICE_ID = -7;    // the scenario gives the printer no device ID
const int ZBR_NO_REPLY = -10;       // nothing arrived within the wait

// Where the library finds its scenario file.
#define SIM_SCENARIO_ENV "PRW_SIM_SCENARIO"
#define SIM_REGISTRY_KEY "Software\\PrintwatchSim"
#define SIM_REGISTRY_VALUE "Scenario"

// The watcher thread's poll period, in ms.
const unsigned int SIM_WATCH_PERIOD = 50;
