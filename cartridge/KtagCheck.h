// The rule of the cartridge chip check: which installed cartridges the printer's
// setup file accepts. Section "KTAG" of the setup file gives how many decoded
// cartridge records take part ("IInum"), the language number every accepted
// chip carries in its IC2 field ("LangID"), the two vendor texts that mark the
// maker's own chips ("Vendor" and "VendorLong"), and the black and color lists
// of accepted cartridges (cartridge/KtagEntries.h).
#pragma once
#include "cartridge/KtagEntries.h"
#include "status/CartridgeReply.h"

// Room for a vendor text and its NUL.
const int kKtagVendorSize = 260;

// The built-in vendor texts, used when the setup file has none (or an empty one):
// 5 and 10 characters, as the maker's chips begin their text.
const char kKtagDefaultVendor[] = "VESKA";
const char kKtagDefaultVendorLong[] = "VESKA INKS";

struct KTAG_SETTINGS {
    int nRecords;  // "IInum": records compared, 0 to 2 (default 2; more counts as 2)
    int nLangId;   // "LangID" (default 0)
    char szVendor[kKtagVendorSize];
    char szVendorLong[kKtagVendorSize];
};

// Reads the settings of section "KTAG" of the setup file.
void ReadKtagSettings(const char* setupFile, KTAG_SETTINGS* settings);

// True when the chip's vendor text begins with one of the two vendor texts,
// compared without regard to letter case over the vendor text's length.
bool HasVendorText(const KTAG_INFO& record, const KTAG_SETTINGS& settings);

// True when the record is the entry's cartridge: a vendor text, IC1 equal to the
// entry's first number, IC2 equal to LangID and IK2 equal to the entry's third
// number. The entry's second number takes no part.
bool MatchesKtagEntry(const KTAG_INFO& record, const KTAG_ENTRY& entry, const KTAG_SETTINGS& settings);

// 1 when one of the first nRecords records matches an entry of the family's list,
// else 0. Every entry of the list is read (and traced in the scope traceScope),
// up to the first missing or empty one and at most kMaxKtagEntries.
int CheckKtagFamily(const char* traceScope, const char* setupFile, KTAG_FAMILY family, const KTAG_INFO* records,
                    const KTAG_SETTINGS& settings);
