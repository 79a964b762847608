// The options that the companion programs take on their command lines and in
// their command files: one record of every option, and the table that names
// them. Pure logic, no Windows headers.
//
// Options reach this library from outside (the Run entry, command files that
// anyone can write), so every value is cut to fit its field, and a name that is
// not in the table is ignored.
#pragma once
#include <cstddef>

// Room for every string option with its closing NUL: at most 259 characters are
// kept, the size every printer string of the product is held in (MAX_PATH).
const int kCommandValueSize = 260;

// Every field starts empty or 0.
struct COMMAND_OPTIONS {
    char szP[kCommandValueSize];    // /P local printer name
    char szD[kCommandValueSize];    // /D driver name
    char szO[kCommandValueSize];    // /O network name (the port)
    char szM[kCommandValueSize];    // /M profile name
    char szF[kCommandValueSize];    // /F command file, read and then deleted; the file's name
    char szA[kCommandValueSize];    // /A command file, read and kept
    char szJ[kCommandValueSize];    // /J carried
    int bS;                         // /S carried
    int bR;                         // /R the tray icon is switched off
    int bE;                         // /E carried
    int bU;                         // /U carried
    int bC;                         // /C carried
    int bBE;                        // /BE carried while BH, BU, BD and BI are all set
    char szBH[kCommandValueSize];   // /BH carried
    char szBU[kCommandValueSize];   // /BU carried
    char szBD[kCommandValueSize];   // /BD carried
    char szBI[kCommandValueSize];   // /BI carried
    char szBN[kCommandValueSize];   // /BN carried
    char szVKM[kCommandValueSize];  // /VKM carried
};

enum COMMAND_OPTION_KIND {
    COMMAND_STRING,
    COMMAND_FLAG
};

struct COMMAND_OPTION {
    const char* pszName;  // without the slash; compared without regard to case
    COMMAND_OPTION_KIND kind;
    char (COMMAND_OPTIONS::*pString)[kCommandValueSize];
    int COMMAND_OPTIONS::*pFlag;
};

// Every option, in the order a command file is written (F and A, which are
// never written, last).
extern const COMMAND_OPTION kCommandOptions[];
extern const size_t kCommandOptionCount;

void ClearCommandOptions(COMMAND_OPTIONS* options);

// The option of that name (length bytes, not NUL-terminated), or null.
const COMMAND_OPTION* FindCommandOption(const char* name, size_t length);

// Stores one option: a string option gets the value, cut to 259 characters (and
// at an embedded NUL); a flag is set, whatever value came with it. 1 when the
// name is an option, 0 when it is not (nothing changes).
int StoreCommandOption(COMMAND_OPTIONS* options, const char* name, size_t nameLength, const char* value,
                       size_t valueLength);

// Copies text into a string option's field, cut to 259 characters.
void SetCommandString(char (&field)[kCommandValueSize], const char* text);

// BE stays set only when BH, BU, BD and BI all hold a value.
void ApplyBankRule(COMMAND_OPTIONS* options);
