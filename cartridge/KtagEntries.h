// The lists of accepted cartridges in the printer's setup file, section "KTAG":
// the black family "BLACK00", "BLACK01", ... and the color family "COLOR00", ...,
// each entry three decimal numbers separated by commas (IC1, IC2, IK2). A list
// ends at the first key that is missing or empty. The setup file is outside data:
// values are read into fixed buffers and a number that is missing counts as 0.
#pragma once

const char kKtagSection[] = "KTAG";

enum KTAG_FAMILY {
    KTAG_BLACK = 0,  // entries "BLACK%02d"
    KTAG_COLOR = 1,  // entries "COLOR%02d"
};

// One entry of a list, the three numbers in the order they are written.
struct KTAG_ENTRY {
    int nIC1;
    int nIC2;
    int nIK2;
};

// Room for a key name: "BLACK" or "COLOR", the entry number and the NUL.
// Most entries of one list that are read: the entries are numbered in two
// digits ("BLACK00" to "BLACK99").
const int kMaxKtagEntries = 100;
const int kKtagKeySize = 32;

// The key of entry n of a family ("BLACK%02d" or "COLOR%02d") into key[kKtagKeySize].
void FormatKtagKey(KTAG_FAMILY family, int n, char* key);

// Reads one entry into *entry. 1 when the key holds a non-empty text; 0 when it is
// missing or empty (*entry is then all 0). The text (at most 259 characters) is
// cut at the first two commas into three pieces, each converted as a decimal
// number; an empty or missing piece is 0, and the third piece is the rest of the
// text. Inside a trace scope named traceScope it traces "KeyName : %s\n" with the
// key, and for a non-empty entry its pieces as "IC1 : %s\n", "IC2 : %s\n" and
// "IK2 : %s\n" (a missing piece as an empty text).
int GetInfoFileKTAGData(const char* traceScope, const char* setupFile, const char* key, KTAG_ENTRY* entry);

// Reads entry n of a family: FormatKtagKey, then GetInfoFileKTAGData.
int GetKtagFamilyEntry(const char* traceScope, const char* setupFile, KTAG_FAMILY family, int n, KTAG_ENTRY* entry);
