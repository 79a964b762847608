// The simulated printer world as a scenario file describes it: printers, their
// channels, device IDs, status timelines and command replies, and the faults to
// inject. Pure data and lookups: no Windows headers, so it builds natively too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimCartridge.h"

// What ZBGetStatus gives while a timeline step lasts.
enum SIM_STEP_KIND {
    SIM_STEP_STATUS = 0,    // the reply bytes
    SIM_STEP_PRINTING = 1,  // the reply bytes, and a job prints (printing marker)
    SIM_STEP_NOSTATUS = 2,  // 0: the printer has no status to give
    SIM_STEP_RESULT = 3,    // nResult from both calls (communication lost and the like)
};

struct SIM_CHANNEL {
    uint32_t dwId;
    uint16_t wAttributes;
};

struct SIM_STEP {
    uint32_t dwDuration;   // ms; 0 = lasts for ever (not used by a step that waits for a command)
    int nKind;             // SIM_STEP_KIND
    int nResult;           // for SIM_STEP_RESULT
    std::string strReply;  // raw bytes
    // The reply's whole length when NUL bytes follow strReply up to it (a
    // "padded" step); 0: strReply alone. Kept as a number so that a reply of
    // any size costs no memory until it is asked for.
    uint32_t dwPaddedSize = 0;
    // A step that lasts until the printer is sent one of these two-letter
    // commands (lower case, two bytes each: "pers" for pe or rs); empty: the
    // step lasts dwDuration.
    std::string strUntil{};
};

// Most commands one step may wait for.
const size_t SIM_MAX_UNTIL = 8;

// A command that reached the printer, as the timeline sees it: the moment its
// effect counts (ms after the timeline's origin) and its two letters.
struct SIM_COMMAND_EVENT {
    uint64_t qwAt;
    char szCommand[3];  // lower case, NUL-ended
};

// Longest reply a padded step may give.
const uint32_t SIM_MAX_PADDED_SIZE = 256u * 1024u * 1024u;

// The reply's length in bytes: strReply's, or the padded size.
size_t StepReplySize(const SIM_STEP& step);

struct SIM_REPLY {
    char szCommand[3];     // two letters and NUL, lower case
    bool bNone;            // the command is taken but never answered
    uint32_t dwDelay;      // ms from ZBSend until the reply is ready
    std::string strReply;  // raw bytes
};

// The entry point answers nResult without doing anything, for the next dwCount
// calls in each process that loaded the scenario (0 = every call).
struct SIM_FAULT {
    std::string strEntry;
    int nResult;
    uint32_t dwCount;
};

struct SIM_PAIR {
    std::string strKey;
    std::string strValue;
};

struct SIM_PRINTER {
    std::string strName;
    int nType = 1;           // 1 local, 0 network
    std::string strDriver;   // default: the name's part after its last backslash
    std::string strProfile;  // default: the MDL of the device ID, else the name
    std::string strPort = "LPT1:";
    std::string strLibrary;  // written as "ZBAPI32" when given
    std::string strResDll = "PWRES.DLL";
    std::string strPrnDll = "VKPRN.DLL";
    std::string strInstallPath;   // default chosen by the world set-up
    std::string strLocalTimer;    // "LocalMonitoringTimer" when given
    std::string strNetworkTimer;  // "NetworkMonitoringTimer" when given
    bool bHasDeviceId = false;
    std::string strDeviceId;  // raw bytes
    bool bLoop = false;       // the timeline starts again after its last step
    bool bSounds = true;      // the world installs our sound files and names them in the setup file
    std::vector<SIM_CHANNEL> channels;
    std::vector<SIM_STEP> steps;
    std::vector<SIM_REPLY> replies;
    std::vector<SIM_PAIR> languages;       // [Language] lines: section name, numbers
    std::vector<SIM_PAIR> languageValues;  // extra keys of the language section
    std::vector<SIM_PAIR> defaults;        // keys of the profile-name section
    // The ink cartridges, black first; with any, the printer answers "ii", "ir"
    // and "ex" from them (dwCartridgeDelay ms after ZBSend) unless a reply of
    // its own is given for the command.
    std::vector<SIM_CARTRIDGE> cartridges;
    uint32_t dwCartridgeDelay = 0;
};

// Wait reasons a job raises once it has printed for dwAt ms.
struct SIM_JOB_WAIT {
    uint32_t dwAt;
    uint32_t dwMask;
};

// Job commands a job may refuse (SIM_JOB::dwRefuse bits).
const uint32_t SIM_REFUSE_PAUSE = 1u << 1;
const uint32_t SIM_REFUSE_RESUME = 1u << 2;
const uint32_t SIM_REFUSE_CANCEL = 1u << 3;

// Longest data type name of a job, in bytes.
const size_t SIM_MAX_DATATYPE = 63;

// A print job as the job-information provider reports it (sim/JobModel.h).
struct SIM_JOB {
    std::string strPrinter;  // the queue that holds it
    uint32_t dwJobId = 0;    // spooler job identifier, not 0
    std::string strDocument;
    std::string strDatatype = "RAW";  // the spooler's data type of the job
    uint16_t wSettings[3] = {0, 0, 0};
    uint32_t dwPages = 1;          // pages of the job
    uint32_t dwProgressMax = 100;  // the amount that "done" counts up to
    uint32_t dwStart = 0;          // ms on the scenario's timeline: enters the queue
    uint32_t dwDuration = 10000;   // ms of printing from nothing to all done
    bool bTime = true;             // the seconds left can be read
    uint32_t dwFlags = 0;          // status flags it always has
    bool bVanish = false;
    uint32_t dwVanish = 0;            // ms on the timeline: the provider forgets it
    uint32_t dwRefuse = 0;            // SIM_REFUSE_ bits
    std::vector<SIM_JOB_WAIT> waits;  // in the order of dwAt
};

struct SIM_SCENARIO {
    std::string strSetupDir = "C:\\Printwatch\\Sim\\";
    uint32_t dwReceiveWait = 5000;  // ms, upper bound of every ZBReceive wait
    uint32_t dwStatusDelay = 0;     // ms every ZBGetStatus takes before it answers
    // A channel with a status window gets its status from ZBGetStatus only
    // when it differs from the one the channel was last given; else no status.
    bool bStatusOnChange = false;
    // Every ordinal of the job-information provider sleeps this long (ms) first.
    uint32_t dwJobCallDelay = 0;
    // The provider appends "ordinal N" here as each call starts; empty: no log.
    std::string strJobCallLog;
    std::vector<SIM_FAULT> faults;
    std::vector<SIM_PRINTER> printers;
    std::vector<SIM_JOB> jobs;
};

// ASCII case folding, as scenario keys and printer names compare.
char SimLowerAscii(char c);
bool SimEqualNoCase(const std::string& a, const char* b);

// Type must match; names compare without regard to ASCII case.
const SIM_PRINTER* FindPrinter(const SIM_SCENARIO& scenario, int type, const char* name);

// The step in force elapsedMs after the timeline's origin, or null when the
// printer has no timeline. *index (may be null) gets the step's position.
// events (may be null: none), in the order of qwAt, end the steps that wait
// for a command: such a step ends at the first event of one of its commands
// at or after its start, and each event ends one step at most.
const SIM_STEP* FindStep(const SIM_PRINTER& printer, uint64_t elapsedMs, size_t* index,
                         const std::vector<SIM_COMMAND_EVENT>* events = nullptr);

// True when the step waits for the command (its first two bytes, any case).
bool StepWaitsFor(const SIM_STEP& step, const char* command);

// The event that ends a step waiting for commands which began at `start`: the
// first from index `from` on, at or after `start`, of a command the step waits
// for. SIZE_MAX when there is none yet (or no events at all).
size_t StepEndingEvent(const SIM_STEP& step, uint64_t start, size_t from, const std::vector<SIM_COMMAND_EVENT>* events);

// The reply configured for a two-letter command, or null.
const SIM_REPLY* FindReply(const SIM_PRINTER& printer, const char* command, size_t length);

// A queue's name as jobs and queues compare it: the share part of a printer
// connection's name (what follows \\server\), in ASCII lower case.
std::string SimQueueName(const std::string& printerName);

// The printing marker's name: "V_PTMS_" and the printer name, backslashes
// turned into forward slashes (mapping names may not hold backslashes).
std::string MarkerName(const std::string& printerName);
