#include "sim/SimCartridge.h"

#include <cstdio>

#include "sim/Scenario.h"
#include "sim/ScenarioParser.h"

namespace {

const size_t kMaxLog = 259;

// name     field                    largest
struct FIELD_ROW {
    const char* pszName;
    int SIM_CARTRIDGE::*pField;
    int nMax;
};
const FIELD_ROW kFields[] = {
    // clang-format off
    {"TSH", &SIM_CARTRIDGE::nTSH, 0xFFFF},
    {"PDY", &SIM_CARTRIDGE::nPDY, 0xFF},
    {"PDM", &SIM_CARTRIDGE::nPDM, 0xFF},
    {"IC1", &SIM_CARTRIDGE::nIC1, 0xFFFF},
    {"IC2", &SIM_CARTRIDGE::nIC2, 0xFFFF},
    {"IK1", &SIM_CARTRIDGE::nIK1, 0xFF},
    {"IK2", &SIM_CARTRIDGE::nIK2, 0xFF},
    {"TOV", &SIM_CARTRIDGE::nTOV, 0xFF},
    {"TVU", &SIM_CARTRIDGE::nTVU, 0xFF},
    // clang-format on
};

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

bool Fail(std::string* error, const char* message) {
    *error = message;
    return false;
}

bool TakeLog(const std::string& text, SIM_CARTRIDGE* out, std::string* error) {
    if (text.empty()) return Fail(error, "a cartridge's LOG is not empty");
    if (text.size() > kMaxLog) return Fail(error, "LOG longer than 259 bytes");
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == ';') return Fail(error, "LOG holds no ; and no control byte");
    out->strLog = text;
    return true;
}

bool TakeLevel(const std::string& text, SIM_CARTRIDGE* out, std::string* error) {
    long long n = 0;
    if (SimEqualNoCase(text, "NAVL"))
        out->nLevel = SIM_LEVEL_NAVL;
    else if (SimEqualNoCase(text, "BUSY"))
        out->nLevel = SIM_LEVEL_BUSY;
    else if (ParseNumber(text, 0, 0xFFFF, &n))
        out->nLevel = static_cast<int>(n);
    else
        return Fail(error, "Level is 0 to 0xFFFF, NAVL or BUSY");
    return true;
}

bool TakeField(const std::string& name, const std::string& text, SIM_CARTRIDGE* out, std::string* error) {
    if (SimEqualNoCase(name, "Level")) return TakeLevel(text, out, error);
    for (const FIELD_ROW& row : kFields) {
        if (!SimEqualNoCase(name, row.pszName)) continue;
        long long n = 0;
        if (!ParseNumber(text, 0, row.nMax, &n))
            return Fail(error, row.nMax == 0xFF ? "a byte field is 0 to 0xFF" : "a word field is 0 to 0xFFFF");
        out->*row.pField = static_cast<int>(n);
        return true;
    }
    return Fail(error, "cartridge fields are TSH, PDY, PDM, IC1, IC2, IK1, IK2, TOV, TVU, Level and LOG");
}

void AppendField(std::string* reply, const char* name, int value, int digits) {
    if (value < 0) return;
    char text[16];
    std::snprintf(text, sizeof text, "%s:%0*X;", name, digits, static_cast<unsigned>(value));
    *reply += text;
}

std::string LevelSlot(const std::vector<SIM_CARTRIDGE>& cartridges, size_t index) {
    if (index >= cartridges.size() || cartridges[index].nLevel == SIM_LEVEL_NAVL) return "NAVL";
    if (cartridges[index].nLevel == SIM_LEVEL_BUSY) return "BUSY";
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(cartridges[index].nLevel));
    return text;
}

}  // namespace

int ParseCartridgeFields(const std::string& value, SIM_CARTRIDGE* out, std::string* error) {
    *out = SIM_CARTRIDGE();
    size_t pos = 0;
    for (;;) {
        const size_t colon = value.find(':', pos);
        if (colon == std::string::npos) return Fail(error, "expected NAME:VALUE, ..., LOG:TEXT");
        const std::string name = Trim(value.substr(pos, colon - pos));
        if (SimEqualNoCase(name, "LOG")) return TakeLog(Trim(value.substr(colon + 1)), out, error);
        size_t comma = value.find(',', colon + 1);
        if (comma == std::string::npos) return Fail(error, "a cartridge's last field is LOG");
        if (!TakeField(name, Trim(value.substr(colon + 1, comma - colon - 1)), out, error)) return false;
        pos = comma + 1;
    }
}

std::string BuildCartridgeInfoReply(const std::vector<SIM_CARTRIDGE>& cartridges) {
    char head[32];
    std::snprintf(head, sizeof head, "@BDC PS\r\nII:%02X;", static_cast<unsigned>(cartridges.size() & 0xFF));
    std::string reply = head;
    for (const SIM_CARTRIDGE& c : cartridges) {
        AppendField(&reply, "TSH", c.nTSH, 4);
        AppendField(&reply, "PDY", c.nPDY, 2);
        AppendField(&reply, "PDM", c.nPDM, 2);
        AppendField(&reply, "IC1", c.nIC1, 4);
        AppendField(&reply, "IC2", c.nIC2, 4);
        AppendField(&reply, "IK1", c.nIK1, 2);
        AppendField(&reply, "IK2", c.nIK2, 2);
        AppendField(&reply, "TOV", c.nTOV, 2);
        AppendField(&reply, "TVU", c.nTVU, 2);
        reply += "LOG:" + c.strLog + ";";
    }
    return reply + "\f";
}

std::string BuildCartridgeLevelReply(const std::vector<SIM_CARTRIDGE>& cartridges) {
    return "@BDC PS\r\nIR:" + LevelSlot(cartridges, 0) + LevelSlot(cartridges, 1) + ";\f";
}
