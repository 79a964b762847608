// The ink cartridges of a simulated printer: the chip data of each, read from
// the scenario's "Cartridge" lines, and the replies the printer builds from
// them: the cartridge information reply to "ii", the levels reply to "ir" and
// the answer to the chip-check command "ex". Pure logic, built natively too.
#pragma once
#include <string>
#include <vector>

// The printer holds two cartridges: the first is the black, the second the color one.
const size_t SIM_MAX_CARTRIDGES = 2;

// A chip field that is -1 is left out of the reply, so the reader keeps its
// unset value. Byte fields hold 0 to 0xFF, word fields 0 to 0xFFFF.
struct SIM_CARTRIDGE {
    int nTSH = -1;  // word
    int nPDY = -1;
    int nPDM = -1;
    int nIC1 = -1;  // word
    int nIC2 = -1;  // word
    int nIK1 = -1;
    int nIK2 = -1;
    int nTOV = -1;
    int nTVU = -1;
    // The level the "ir" reply gives (0 to 0xFFFF), or SIM_LEVEL_NAVL / SIM_LEVEL_BUSY.
    int nLevel = -1;
    std::string strLog;  // the chip's vendor text; never empty
};

const int SIM_LEVEL_NAVL = -1;  // "NAVL": no value
const int SIM_LEVEL_BUSY = -2;  // "BUSY"

// The printer's answer to "ex".
const char SIM_CHIP_CHECK_REPLY[] = "ex:01:";

// Reads the value of a "Cartridge" line: comma-separated fields NAME:VALUE with
// the names TSH, PDY, PDM, IC1, IC2, IK1, IK2, TOV, TVU, Level (any case;
// numbers decimal or 0x hexadecimal, Level also NAVL or BUSY) and LOG last, whose
// text is the rest of the line (commas included; no ";", no control bytes, 1 to
// 259 bytes). 1 with *out filled, or 0 with what is wrong in *error.
int ParseCartridgeFields(const std::string& value, SIM_CARTRIDGE* out, std::string* error);

// "@BDC PS\r\nII:NN;" (NN the number of cartridges, two hex digits), then each
// cartridge's fields in the order of the table, its "LOG:" field last, then a
// form feed.
std::string BuildCartridgeInfoReply(const std::vector<SIM_CARTRIDGE>& cartridges);

// "@BDC PS\r\nIR:" with the two cartridges' levels (four hex digits, or NAVL or
// BUSY; NAVL for a cartridge that is not there), ";" and a form feed.
std::string BuildCartridgeLevelReply(const std::vector<SIM_CARTRIDGE>& cartridges);
