// Decoding of the printer's two cartridge replies, which share the header
// "@BDC PS\r\n": the cartridge information reply ("II:", the chip data of two
// cartridges) into two KTAG_INFO records, and the "IR:" reply into its two values.
// Pure logic, no Windows headers: the bytes come from the printer and are
// untrusted, so nothing here reads outside [reply, reply + length), whatever the
// bytes after the length hold.
#pragma once
#include <cstdint>

// Room for the chip's vendor text with its closing NUL: at most 259 characters are
// kept, the size every other text of the product is held in (MAX_PATH). A chip's
// text is a short maker's mark (the chip check compares its first 5 or 10
// characters, the ink information dialog shows it in one cell); the rest of a
// longer text is stepped over, so a reply of any length costs no more memory.
const int kKtagLogSize = 260;

// One cartridge's chip data. A default-constructed record holds the unset value
// of every field, which is also what a field keeps when the reply does not set it.
struct KTAG_INFO {
    uint16_t wTSH = 0xFFFF;          // "TSH:", kept only
    uint8_t bYear = 0xFF;            // "PDY:", the cartridge's date
    uint8_t bMonth = 0xFF;           // "PDM:"
    uint16_t wIC1 = 0xFFFF;          // "IC1:", identifies the cartridge
    uint16_t wIC2 = 0xFFFF;          // "IC2:"
    uint8_t bIK1 = 0xFF;             // "IK1:", kept only
    uint8_t bIK2 = 0xFF;             // "IK2:"
    uint8_t bTOV = 0xFF;             // "TOV:", kept only
    uint8_t bTVU = 0xFF;             // "TVU:", kept only
    char strLog[kKtagLogSize] = {};  // "LOG:", the vendor text; NUL-terminated, empty when unset
};

// Two hexadecimal characters, high nibble first, either case. 1 with the byte;
// 0 when either is not a hex digit (out untouched).
int HexPairToByte(const char* pair, unsigned char* out);

// Decodes a cartridge information reply into cartridges[0] and cartridges[1].
// 1 when decoded to its end (the second "LOG:" field, or a 0x0C or 0xFF byte where
// a field would begin); -1 when it is not such a reply, is cut short or malformed.
// A null reply or output, or a length of 0 or less, leaves the records untouched;
// otherwise both are reset first and keep whatever was decoded before an error.
int ParseIIReply(const char* reply, int length, KTAG_INFO* cartridges);

// Decodes an "IR:" reply. 1 when both values and the closing ";" were found; 0 for
// another "@BDC PS" reply or when a slot holds "NAVL" or "BUSY"; -1 when it is not
// an "@BDC PS" reply, is too short, malformed or lacks the closing ";", and for a
// null argument. The values (0 to 65535) are written only when both slots hold
// four hex digits, then even without the closing ";"; callers preset them to -1.
int ParseIRReply(const char* reply, int length, int* first, int* second);
