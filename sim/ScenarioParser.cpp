/*
 * Turns the text of a scenario into a SIM_SCENARIO, line by line, and stops at the first error.
 * ParseScenario cuts the lines, OnLine tells headers from keys, and the kKeys table leads from
 * section and key to a handler that checks the value and stores it. The handlers share one
 * PARSE_STATE, which points at the printer or job being filled. Rules that span several lines,
 * such as defaults, duplicates and the order of waits, are applied by FinishSection when the next
 * header or the end of the text closes a section, so keys may come in any order within it.
 */
#include "sim/ScenarioParser.h"

#include <cstring>
#include <utility>

namespace {

const uint32_t kMaxMs = 24u * 3600u * 1000u;  // a day: longer is a typo
const size_t kMaxName = 259;                  // names and paths end up in 260-byte buffers
const uint32_t kMaxJobCallDelay = 60000;      // ms: a provider that sleeps in each call
// A printer connection's name may be as long as the window table's second
// table takes: the spooler keeps no registry key for it.
const size_t kMaxConnectionName = 520;

enum SECTION {
    SECTION_NONE,
    SECTION_WORLD,
    SECTION_PRINTER,
    SECTION_JOB
};

// pPrinter and pJob point into the scenario's vectors, so they hold only until the next
// emplace_back there; OnSectionHeader sets them anew after growing a vector. They are null outside
// their own sections. Handlers use them unchecked, because OnLine picks a handler only when its
// table row names the current section.
struct PARSE_STATE {
    SIM_SCENARIO* pScenario;
    SECTION section;
    SIM_PRINTER* pPrinter;  // the printer of the current [Printer] section
    std::string* pError;
    SIM_JOB* pJob = nullptr;  // the job of the current [Job] section
};

// Blanks are spaces and tabs. Other control bytes stay in the text, so that the later checks can
// refuse them. Text of blanks alone gives an empty string.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Splits at the first separator; false when there is none.
bool SplitAt(const std::string& s, char separator, std::string* head, std::string* tail) {
    // Later separators stay in the tail, which lets a payload hold commas: "1000, status, A,B"
    // splits into "1000" and "status, A,B", and the next split leaves "A,B" whole. The tail is
    // trimmed, so a payload that must end in a space writes it as \x20. Without a separator head
    // and tail are left untouched.
    size_t pos = s.find(separator);
    if (pos == std::string::npos) return false;
    *head = Trim(s.substr(0, pos));
    *tail = Trim(s.substr(pos + 1));
    return true;
}

// Serves decimal digits too: ParseNumber refuses a digit that is not below its base.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Returns false so that a handler can report and leave in one statement. The text is copied, so a
// message from a local string is fine; ParseScenario puts the line number in front.
bool Fail(PARSE_STATE& st, const char* message) {
    *st.pError = message;
    return false;
}

// Printable text without control bytes, short enough for a 260-byte buffer.
bool TakeName(PARSE_STATE& st, const std::string& value, std::string* out, bool allowEmpty) {
    // The checks run before *out is written, so a refused value leaves it as it was, and value may
    // be the very string that out points to, as in TakePair.
    if (value.empty() && !allowEmpty) return Fail(st, "empty value");
    if (value.size() > kMaxName) return Fail(st, "value longer than 259 bytes");
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // taken for control bytes.
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20) return Fail(st, "control byte in value");
    *out = value;
    return true;
}

// Unlike a name, the decoded bytes may hold NULs and other control bytes, and an empty value is
// accepted as an empty reply.
bool TakeBytes(PARSE_STATE& st, const std::string& value, std::string* out) {
    if (!DecodeEscapes(value.data(), value.size(), out)) return Fail(st, "bad escape");
    return true;
}

// The range fits into 32 bits, so the cast loses nothing. As ParseNumber also reads hex, 0x3E8 is
// 1000 ms.
bool TakeMs(PARSE_STATE& st, const std::string& value, uint32_t* out) {
    long long n = 0;
    if (!ParseNumber(value, 0, kMaxMs, &n)) return Fail(st, "expected milliseconds (0 to 86400000)");
    *out = static_cast<uint32_t>(n);
    return true;
}

bool TakePair(PARSE_STATE& st, const std::string& value, std::vector<SIM_PAIR>* list) {
    SIM_PAIR pair;
    // OnLine has already cut the line at its first '='. "Language = ENGLISH=09,01" arrives here as
    // "ENGLISH=09,01" and gives the key ENGLISH with the value 09,01. A bare name keeps an empty
    // value, which TakeName accepts below.
    if (!SplitAt(value, '=', &pair.strKey, &pair.strValue)) {
        pair.strKey = value;  // a [Language] line may be a bare section name
    }
    if (pair.strKey.empty()) return Fail(st, "expected KEY=VALUE");
    if (!TakeName(st, pair.strKey, &pair.strKey, false)) return false;
    if (!TakeName(st, pair.strValue, &pair.strValue, true)) return false;
    if (list->size() >= SIM_MAX_ITEMS) return Fail(st, "too many entries");
    list->push_back(pair);
    return true;
}

// ---- [World] keys -------------------------------------------------------

bool OnSetupDir(PARSE_STATE& st, const std::string& v) {
    if (!TakeName(st, v, &st.pScenario->strSetupDir, false)) return false;
    // TakeName has refused an empty value, so back() has a byte to look at. The added backslash
    // counts against the limit too: a directory of 259 bytes passes only if it already ends in
    // one.
    if (st.pScenario->strSetupDir.back() != '\\') {
        if (st.pScenario->strSetupDir.size() >= kMaxName) return Fail(st, "value longer than 259 bytes");
        st.pScenario->strSetupDir += '\\';
    }
    return true;
}

bool OnReceiveWait(PARSE_STATE& st, const std::string& v) { return TakeMs(st, v, &st.pScenario->dwReceiveWait); }

bool OnStatusDelay(PARSE_STATE& st, const std::string& v) { return TakeMs(st, v, &st.pScenario->dwStatusDelay); }

bool OnStatusOnChange(PARSE_STATE& st, const std::string& v) {
    long long n = 0;
    if (!ParseNumber(v, 0, 1, &n)) return Fail(st, "StatusOnChange is 0 or 1");
    st.pScenario->bStatusOnChange = n != 0;
    return true;
}

bool OnJobCallDelay(PARSE_STATE& st, const std::string& v) {
    long long n = 0;
    // A tighter limit than TakeMs has, hence its own check and message.
    if (!ParseNumber(v, 0, kMaxJobCallDelay, &n)) return Fail(st, "JobCallDelay is 0 to 60000 ms");
    st.pScenario->dwJobCallDelay = static_cast<uint32_t>(n);
    return true;
}

bool OnJobCallLog(PARSE_STATE& st, const std::string& v) {
    return TakeName(st, v, &st.pScenario->strJobCallLog, false);
}

// Fault = ENTRY, RESULT[, COUNT]
bool OnFault(PARSE_STATE& st, const std::string& v) {
    static const char* const kEntries[] = {
        "ZBInitialize", "ZBRelease",       "ZBGetAvailableChannel", "ZBGetDeviceID", "ZBOpenChannel", "ZBCloseChannel",
        "ZBSetOption",  "ZBReceiveCancel", "ZBGetStatus",           "ZBReceive",     "ZBSend",
    };
    SIM_FAULT fault;
    std::string rest, result, count;
    // Two splits take the line apart: "zbsend, -1, 3" gives the entry "zbsend" and the rest "-1,
    // 3", which then gives the result -1 and the count 3.
    if (!SplitAt(v, ',', &fault.strEntry, &rest)) return Fail(st, "expected ENTRY, RESULT[, COUNT]");
    bool known = false;
    for (const char* name : kEntries)
        if (SimEqualNoCase(fault.strEntry, name)) {
            // Stored in the table's spelling whatever the case in the scenario, so later
            // comparisons may be exact.
            fault.strEntry = name;
            known = true;
        }
    if (!known) return Fail(st, "unknown entry point");
    // SplitAt left both strings alone when there was no second comma, so the whole rest is the
    // result and the count is 0.
    if (!SplitAt(rest, ',', &result, &count)) {
        result = rest;
        count = "0";
    }
    long long n = 0;
    // The range is that of a signed 32-bit number: -1 has to be written as such, since 0xFFFFFFFF
    // lies above INT32_MAX and is refused.
    if (!ParseNumber(result, INT32_MIN, INT32_MAX, &n)) return Fail(st, "bad fault result");
    fault.nResult = static_cast<int>(n);
    if (!ParseNumber(count, 0, UINT32_MAX, &n)) return Fail(st, "bad fault count");
    fault.dwCount = static_cast<uint32_t>(n);
    if (st.pScenario->faults.size() >= SIM_MAX_ITEMS) return Fail(st, "too many faults");
    st.pScenario->faults.push_back(fault);
    return true;
}

// ---- [Printer] keys -----------------------------------------------------

bool OnName(PARSE_STATE& st, const std::string& v) {
    // Checked against the printer's type once its section is read.
    if (v.size() > kMaxConnectionName) return Fail(st, "value longer than 520 bytes");
    // TakeName takes at most 259 bytes, so it sees just the head of a longer name, enough to
    // refuse an empty one. The loop below checks the bytes beyond it, and then the full name
    // replaces the head.
    std::string head = v.substr(0, kMaxName);
    if (!TakeName(st, head, &st.pPrinter->strName, false)) return false;
    for (char c : v)
        if (static_cast<unsigned char>(c) < 0x20) return Fail(st, "control byte in value");
    st.pPrinter->strName = v;
    return true;
}
bool OnDriver(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pPrinter->strDriver, false); }
bool OnProfile(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pPrinter->strProfile, false); }
bool OnPort(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pPrinter->strPort, false); }
bool OnLibrary(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pPrinter->strLibrary, true); }
bool OnResDll(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pPrinter->strResDll, true); }
bool OnPrnDll(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pPrinter->strPrnDll, true); }
bool OnInstallPath(PARSE_STATE& st, const std::string& v) {
    return TakeName(st, v, &st.pPrinter->strInstallPath, true);
}
bool OnLocalTimer(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pPrinter->strLocalTimer, true); }
bool OnNetworkTimer(PARSE_STATE& st, const std::string& v) {
    return TakeName(st, v, &st.pPrinter->strNetworkTimer, true);
}
bool OnLanguage(PARSE_STATE& st, const std::string& v) { return TakePair(st, v, &st.pPrinter->languages); }
bool OnLanguageValue(PARSE_STATE& st, const std::string& v) { return TakePair(st, v, &st.pPrinter->languageValues); }
bool OnDefault(PARSE_STATE& st, const std::string& v) { return TakePair(st, v, &st.pPrinter->defaults); }

bool OnType(PARSE_STATE& st, const std::string& v) {
    long long n = 0;
    if (!ParseNumber(v, 0, 1, &n)) return Fail(st, "type is 1 (local) or 0 (network)");
    st.pPrinter->nType = static_cast<int>(n);
    return true;
}

bool OnLoop(PARSE_STATE& st, const std::string& v) {
    long long n = 0;
    if (!ParseNumber(v, 0, 1, &n)) return Fail(st, "loop is 0 or 1");
    st.pPrinter->bLoop = n != 0;
    return true;
}

bool OnSounds(PARSE_STATE& st, const std::string& v) {
    long long n = 0;
    if (!ParseNumber(v, 0, 1, &n)) return Fail(st, "sounds is 0 or 1");
    st.pPrinter->bSounds = n != 0;
    return true;
}

bool OnDeviceId(PARSE_STATE& st, const std::string& v) {
    if (!TakeBytes(st, v, &st.pPrinter->strDeviceId)) return false;
    // The flag tells a device ID that was given but is empty from one that was not given at all.
    st.pPrinter->bHasDeviceId = true;
    return true;
}

// Channel = ID, ATTRIBUTES
bool OnChannel(PARSE_STATE& st, const std::string& v) {
    std::string id, attributes;
    long long a = 0, b = 0;
    if (!SplitAt(v, ',', &id, &attributes)) return Fail(st, "expected ID, ATTRIBUTES");
    if (!ParseNumber(id, 0, UINT32_MAX, &a)) return Fail(st, "bad channel ID");
    if (!ParseNumber(attributes, 0, 0xFFFF, &b)) return Fail(st, "bad attribute word");
    if (st.pPrinter->channels.size() >= SIM_MAX_ITEMS) return Fail(st, "too many channels");
    // The ranges checked above make both casts lossless: the ID fits into 32 bits and the
    // attribute word into 16.
    st.pPrinter->channels.push_back(SIM_CHANNEL{static_cast<uint32_t>(a), static_cast<uint16_t>(b)});
    return true;
}

// Status and Step lines share this list and its limit, and the steps keep the order of their
// lines.
bool AddStep(PARSE_STATE& st, const SIM_STEP& step) {
    if (st.pPrinter->steps.size() >= SIM_MAX_ITEMS) return Fail(st, "too many steps");
    st.pPrinter->steps.push_back(step);
    return true;
}

// Status = BYTES: the reply for ever (a timeline of one endless step).
bool OnStatus(PARSE_STATE& st, const std::string& v) {
    SIM_STEP step{0, SIM_STEP_STATUS, 0, std::string()};
    if (!TakeBytes(st, v, &step.strReply)) return false;
    return AddStep(st, step);
}

// padded: SIZE, BYTES. The reply is BYTES and NUL bytes up to SIZE in all.
bool TakePadded(PARSE_STATE& st, const std::string& payload, SIM_STEP* step) {
    std::string size, bytes;
    long long n = 0;
    if (!SplitAt(payload, ',', &size, &bytes)) return Fail(st, "expected SIZE, BYTES");
    if (!ParseNumber(size, 1, SIM_MAX_PADDED_SIZE, &n)) return Fail(st, "padded size is 1 to 268435456");
    // The size is compared with the decoded bytes, not with the text: "\x01\x02" is eight
    // characters but two bytes, so a size of 2 is enough. The step keeps the size beside the short
    // reply instead of the padding itself, which could run to 256 MB.
    if (!TakeBytes(st, bytes, &step->strReply)) return false;
    if (step->strReply.size() > static_cast<unsigned long long>(n)) return Fail(st, "padded size below the reply");
    step->dwPaddedSize = static_cast<uint32_t>(n);
    return true;
}

// "until CC|CC...": the two-letter commands a step waits for, lower case, into
// *out two bytes each.
bool TakeUntil(PARSE_STATE& st, const std::string& value, std::string* out) {
    // Skips the five letters of "until"; IsUntil has made sure that they are there.
    std::string list = Trim(value.substr(5));
    if (list.empty()) return Fail(st, "until needs a command");
    out->clear();
    // The <= lets the loop run once more after a trailing bar. "pe|rs" takes "pe" at 0 and "rs" at
    // 3, then stops with pos 6 and out "pers". "pe|" comes round with pos 3 equal to the size,
    // finds an empty command and is refused.
    for (size_t pos = 0; pos <= list.size();) {
        size_t bar = list.find('|', pos);
        if (bar == std::string::npos) bar = list.size();
        std::string command = Trim(list.substr(pos, bar - pos));
        if (command.size() != 2) return Fail(st, "until takes two-letter commands: until pe|rs");
        for (char c : command)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                return Fail(st, "until takes two-letter commands: until pe|rs");
        // Two bytes are stored for each command, hence the factor 2. The test comes before the
        // append, so the list stops exactly at the limit.
        if (out->size() >= 2 * SIM_MAX_UNTIL) return Fail(st, "a step waits for 8 commands at most");
        out->push_back(SimLowerAscii(command[0]));
        out->push_back(SimLowerAscii(command[1]));
        pos = bar + 1;
    }
    return true;
}

// A blank or the end must follow the word, so "untilpe" is read as a duration and refused there. A
// bare "until" does count, which gets it the clearer message from TakeUntil.
bool IsUntil(const std::string& value) {
    return value.size() >= 5 && SimEqualNoCase(value.substr(0, 5), "until") &&
           (value.size() == 5 || value[5] == ' ' || value[5] == '\t');
}

// Step = MS, KIND[, PAYLOAD]   or   Step = until CC[|CC...], KIND[, PAYLOAD]
bool OnStep(PARSE_STATE& st, const std::string& v) {
    // kind           step kind          payload
    static const struct {
        const char* pszName;
        int nKind;
        int nResult;
        bool bPayload;
    } kKinds[] = {
        // clang-format off
        {"status",   SIM_STEP_STATUS,   0,  true},
        {"printing", SIM_STEP_PRINTING, 0,  true},
        {"nostatus", SIM_STEP_NOSTATUS, 0,  false},
        {"lost",     SIM_STEP_RESULT,   -1, false},
        {"result",   SIM_STEP_RESULT,   0,  true},
        {"padded",   SIM_STEP_STATUS,   0,  true},
        // clang-format on
    };
    std::string ms, rest, kind, payload;
    if (!SplitAt(v, ',', &ms, &rest)) return Fail(st, "expected MS, KIND[, PAYLOAD]");
    SIM_STEP step{0, 0, 0, std::string()};
    // A step that waits for commands keeps a duration of 0, and a timed step keeps an empty
    // strUntil, so the first field sets one of the two.
    if (IsUntil(ms)) {
        if (!TakeUntil(st, ms, &step.strUntil)) return false;
    } else if (!TakeMs(st, ms, &step.dwDuration)) {
        return false;
    }
    // An empty payload still counts as one: "500, status," has its second comma and becomes a step
    // with an empty reply, while "500, status" is refused for lack of a payload.
    bool hasPayload = SplitAt(rest, ',', &kind, &payload);
    if (!hasPayload) kind = rest;
    for (const auto& k : kKinds) {
        if (!SimEqualNoCase(kind, k.pszName)) continue;
        step.nKind = k.nKind;
        step.nResult = k.nResult;
        if (k.bPayload != hasPayload) return Fail(st, k.bPayload ? "step needs a payload" : "step takes no payload");
        // "padded" shares its step kind with "status", so it has to be told apart by name before
        // the general payload case below.
        if (SimEqualNoCase(kind, "padded")) {
            if (!TakePadded(st, payload, &step)) return false;
        } else if (k.nKind == SIM_STEP_RESULT && k.bPayload) {
            long long n = 0;
            // Zero and positive results are refused, so a result step always carries a negative
            // number.
            if (!ParseNumber(payload, INT32_MIN, -1, &n)) return Fail(st, "result must be negative");
            step.nResult = static_cast<int>(n);
        } else if (k.bPayload && !TakeBytes(st, payload, &step.strReply)) {
            return false;
        }
        return AddStep(st, step);
    }
    return Fail(st, "step kind is status, printing, nostatus, lost, result or padded");
}

// Reply = CC, MS, BYTES   or   Reply = CC, none
bool OnReply(PARSE_STATE& st, const std::string& v) {
    SIM_REPLY reply{{0, 0, 0}, false, 0, std::string()};
    std::string command, rest, delay, bytes;
    if (!SplitAt(v, ',', &command, &rest) || command.size() != 2) return Fail(st, "expected CC, MS, BYTES or CC, none");
    // Stored in lower case, as AddCartridgeReplies spells its commands, so that a line for "II"
    // also takes the place of the built reply for "ii".
    reply.szCommand[0] = SimLowerAscii(command[0]);
    reply.szCommand[1] = SimLowerAscii(command[1]);
    // Tested before the second split, because "none" has no comma after it and would otherwise be
    // refused as incomplete.
    if (SimEqualNoCase(rest, "none")) {
        reply.bNone = true;
    } else {
        if (!SplitAt(rest, ',', &delay, &bytes)) return Fail(st, "expected CC, MS, BYTES or CC, none");
        if (!TakeMs(st, delay, &reply.dwDelay)) return false;
        if (!TakeBytes(st, bytes, &reply.strReply)) return false;
    }
    // Has to run before the push_back below, or the lookup would find the new reply itself.
    if (FindReply(*st.pPrinter, reply.szCommand, 2)) return Fail(st, "second reply for one command");
    if (st.pPrinter->replies.size() >= SIM_MAX_ITEMS) return Fail(st, "too many replies");
    st.pPrinter->replies.push_back(reply);
    return true;
}

// Cartridge = NAME:VALUE, ..., LOG:TEXT (sim/SimCartridge.h)
bool OnCartridge(PARSE_STATE& st, const std::string& v) {
    // Counted before the fields are parsed, so a surplus line gets this message even if its fields
    // are bad as well.
    if (st.pPrinter->cartridges.size() >= SIM_MAX_CARTRIDGES) return Fail(st, "a printer holds two cartridges");
    SIM_CARTRIDGE cartridge;
    std::string error;
    if (!ParseCartridgeFields(v, &cartridge, &error)) return Fail(st, error.c_str());
    st.pPrinter->cartridges.push_back(cartridge);
    return true;
}

bool OnCartridgeDelay(PARSE_STATE& st, const std::string& v) { return TakeMs(st, v, &st.pPrinter->dwCartridgeDelay); }

// The cartridges answer the commands that no Reply line answers.
bool AddCartridgeReplies(PARSE_STATE& st) {
    // Called from FinishPrinter, when the whole section has been read: Reply, Cartridge and
    // CartridgeDelay lines therefore work in any order.
    SIM_PRINTER& p = *st.pPrinter;
    if (p.cartridges.empty()) return true;
    const struct {
        const char* pszCommand;
        std::string strReply;
    } kReplies[] = {
        {"ii", BuildCartridgeInfoReply(p.cartridges)},
        {"ir", BuildCartridgeLevelReply(p.cartridges)},
        {"ex", SIM_CHIP_CHECK_REPLY},
    };
    for (const auto& r : kReplies) {
        // A Reply line wins over the built answer, even one that says "none". Such commands add
        // nothing and so do not count against the limit.
        if (FindReply(p, r.pszCommand, 2)) continue;
        if (p.replies.size() >= SIM_MAX_ITEMS) return Fail(st, "too many replies");
        SIM_REPLY reply{{r.pszCommand[0], r.pszCommand[1], 0}, false, p.dwCartridgeDelay, r.strReply};
        p.replies.push_back(reply);
    }
    return true;
}

// ---- [Job] keys ---------------------------------------------------------

bool OnJobPrinter(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pJob->strPrinter, false); }
bool OnJobDocument(PARSE_STATE& st, const std::string& v) { return TakeName(st, v, &st.pJob->strDocument, true); }
bool OnJobDatatype(PARSE_STATE& st, const std::string& v) {
    if (!TakeName(st, v, &st.pJob->strDatatype, false)) return false;
    // A second, tighter limit after the one in TakeName. The field is already set by then, but a
    // failure here ends the whole parse.
    if (v.size() > SIM_MAX_DATATYPE) return Fail(st, "data type longer than 63 bytes");
    return true;
}
bool OnJobStart(PARSE_STATE& st, const std::string& v) { return TakeMs(st, v, &st.pJob->dwStart); }

// minimum is 0 or 1 in the calls below and also picks the message. The upper end is the full
// 32-bit range, so flags can be written as 0x80000000.
bool TakeCount(PARSE_STATE& st, const std::string& v, long long minimum, uint32_t* out) {
    long long n = 0;
    if (!ParseNumber(v, minimum, UINT32_MAX, &n))
        return Fail(st, minimum ? "expected a number from 1" : "expected a number");
    *out = static_cast<uint32_t>(n);
    return true;
}

// Zero is refused because FinishJob reads a JobId of 0 as a job without one.
bool OnJobId(PARSE_STATE& st, const std::string& v) { return TakeCount(st, v, 1, &st.pJob->dwJobId); }
bool OnJobPages(PARSE_STATE& st, const std::string& v) { return TakeCount(st, v, 0, &st.pJob->dwPages); }
bool OnJobProgress(PARSE_STATE& st, const std::string& v) { return TakeCount(st, v, 1, &st.pJob->dwProgressMax); }
bool OnJobFlags(PARSE_STATE& st, const std::string& v) { return TakeCount(st, v, 0, &st.pJob->dwFlags); }

bool OnJobDuration(PARSE_STATE& st, const std::string& v) {
    if (!TakeMs(st, v, &st.pJob->dwDuration)) return false;
    // FinishJob needs a wait to lie before the job's end, which no moment could do with a duration
    // of 0.
    if (st.pJob->dwDuration == 0) return Fail(st, "a job prints for 1 ms at least");
    return true;
}

bool OnJobTime(PARSE_STATE& st, const std::string& v) {
    long long n = 0;
    if (!ParseNumber(v, 0, 1, &n)) return Fail(st, "time is 1 (seconds left can be read) or 0");
    st.pJob->bTime = n != 0;
    return true;
}

bool OnJobVanish(PARSE_STATE& st, const std::string& v) {
    if (!TakeMs(st, v, &st.pJob->dwVanish)) return false;
    // A job may vanish at 0 ms, so the number alone could not say whether the line was there.
    st.pJob->bVanish = true;
    return true;
}

// Settings = A, B, C (three 16-bit codes)
bool OnJobSettings(PARSE_STATE& st, const std::string& v) {
    std::string first, rest, second, third;
    long long a = 0, b = 0, c = 0;
    // The second split leaves everything after the second comma in third. For "1, 2, 3, 4" that is
    // "3, 4", which ParseNumber refuses, so surplus values are an error.
    if (!SplitAt(v, ',', &first, &rest) || !SplitAt(rest, ',', &second, &third)) return Fail(st, "expected A, B, C");
    if (!ParseNumber(first, 0, 0xFFFF, &a) || !ParseNumber(second, 0, 0xFFFF, &b) || !ParseNumber(third, 0, 0xFFFF, &c))
        return Fail(st, "settings are 16-bit numbers");
    // Written once all three numbers have passed, each within 16 bits, so the casts lose nothing.
    st.pJob->wSettings[0] = static_cast<uint16_t>(a);
    st.pJob->wSettings[1] = static_cast<uint16_t>(b);
    st.pJob->wSettings[2] = static_cast<uint16_t>(c);
    return true;
}

// Wait = MS, MASK
bool OnJobWait(PARSE_STATE& st, const std::string& v) {
    std::string at, mask;
    SIM_JOB_WAIT wait{0, 0};
    long long n = 0;
    if (!SplitAt(v, ',', &at, &mask)) return Fail(st, "expected MS, MASK");
    // The moment is not compared with the job's duration here, because the Duration line may still
    // follow; FinishJob does that.
    if (!TakeMs(st, at, &wait.dwAt)) return false;
    if (!ParseNumber(mask, 1, UINT32_MAX, &n)) return Fail(st, "a wait needs a non-zero 32-bit mask");
    wait.dwMask = static_cast<uint32_t>(n);
    if (st.pJob->waits.size() >= SIM_MAX_ITEMS) return Fail(st, "too many waits");
    st.pJob->waits.push_back(wait);
    return true;
}

// Refuse = pause | resume | cancel (repeatable)
bool OnJobRefuse(PARSE_STATE& st, const std::string& v) {
    // Each line adds its bit, so two lines "pause" and "cancel" refuse both, and a repeated line
    // changes nothing.
    if (SimEqualNoCase(v, "pause"))
        st.pJob->dwRefuse |= SIM_REFUSE_PAUSE;
    else if (SimEqualNoCase(v, "resume"))
        st.pJob->dwRefuse |= SIM_REFUSE_RESUME;
    else if (SimEqualNoCase(v, "cancel"))
        st.pJob->dwRefuse |= SIM_REFUSE_CANCEL;
    else
        return Fail(st, "refuse pause, resume or cancel");
    return true;
}

typedef bool (*KEY_HANDLER)(PARSE_STATE&, const std::string&);

// One row of the key table. A key works in the section of its row and nowhere else, and its
// handler may rely on that section's pointer: pPrinter for SECTION_PRINTER, pJob for SECTION_JOB.
// A row under the wrong section would make the handler follow a null pointer.
struct KEY_ENTRY {
    SECTION section;
    const char* pszKey;
    KEY_HANDLER pfnHandler;
};

// section          key                        handler
const KEY_ENTRY kKeys[] = {
    // clang-format off
    {SECTION_WORLD,   "SetupDir",               OnSetupDir},
    {SECTION_WORLD,   "ReceiveWait",            OnReceiveWait},
    {SECTION_WORLD,   "StatusDelay",            OnStatusDelay},
    {SECTION_WORLD,   "StatusOnChange",         OnStatusOnChange},
    {SECTION_WORLD,   "JobCallDelay",           OnJobCallDelay},
    {SECTION_WORLD,   "JobCallLog",             OnJobCallLog},
    {SECTION_WORLD,   "Fault",                  OnFault},
    {SECTION_PRINTER, "Name",                   OnName},
    {SECTION_PRINTER, "Type",                   OnType},
    {SECTION_PRINTER, "Driver",                 OnDriver},
    {SECTION_PRINTER, "Profile",                OnProfile},
    {SECTION_PRINTER, "Port",                   OnPort},
    {SECTION_PRINTER, "Library",                OnLibrary},
    {SECTION_PRINTER, "ResDll",                 OnResDll},
    {SECTION_PRINTER, "PrnDll",                 OnPrnDll},
    {SECTION_PRINTER, "InstallPath",            OnInstallPath},
    {SECTION_PRINTER, "LocalMonitoringTimer",   OnLocalTimer},
    {SECTION_PRINTER, "NetworkMonitoringTimer", OnNetworkTimer},
    {SECTION_PRINTER, "Language",               OnLanguage},
    {SECTION_PRINTER, "LanguageValue",          OnLanguageValue},
    {SECTION_PRINTER, "Default",                OnDefault},
    {SECTION_PRINTER, "Loop",                   OnLoop},
    {SECTION_PRINTER, "Sounds",                 OnSounds},
    {SECTION_PRINTER, "DeviceID",               OnDeviceId},
    {SECTION_PRINTER, "Channel",                OnChannel},
    {SECTION_PRINTER, "Status",                 OnStatus},
    {SECTION_PRINTER, "Step",                   OnStep},
    {SECTION_PRINTER, "Reply",                  OnReply},
    {SECTION_PRINTER, "Cartridge",              OnCartridge},
    {SECTION_PRINTER, "CartridgeDelay",         OnCartridgeDelay},
    {SECTION_JOB,     "Printer",                OnJobPrinter},
    {SECTION_JOB,     "JobId",                  OnJobId},
    {SECTION_JOB,     "Document",               OnJobDocument},
    {SECTION_JOB,     "Datatype",               OnJobDatatype},
    {SECTION_JOB,     "Settings",               OnJobSettings},
    {SECTION_JOB,     "Pages",                  OnJobPages},
    {SECTION_JOB,     "Progress",               OnJobProgress},
    {SECTION_JOB,     "Start",                  OnJobStart},
    {SECTION_JOB,     "Duration",               OnJobDuration},
    {SECTION_JOB,     "Time",                   OnJobTime},
    {SECTION_JOB,     "Flags",                  OnJobFlags},
    {SECTION_JOB,     "Wait",                   OnJobWait},
    {SECTION_JOB,     "Vanish",                 OnJobVanish},
    {SECTION_JOB,     "Refuse",                 OnJobRefuse},
    // clang-format on
};

// The profile name defaults to the model of the device ID, so that the status
// window's identification (MDL against profile name) succeeds by default.
std::string ModelOf(const std::string& deviceId) {
    // The field must be spelt "MDL:" and end in a semicolon, else the result is empty. In
    // "MFG:X;MDL:ABC 100;" pos is 6 and end is 17, so 17 - 6 - 4 = 7 bytes from offset 10 give
    // "ABC 100".
    size_t pos = deviceId.find("MDL:");
    if (pos == std::string::npos) return std::string();
    size_t end = deviceId.find(';', pos + 4);
    if (end == std::string::npos) return std::string();
    return deviceId.substr(pos + 4, end - pos - 4);
}

// The order counts: the name is checked before the driver and the profile fall back on it, and
// their own checks come after the defaults, so that a derived value meets the same limits as a
// written one.
bool FinishPrinter(PARSE_STATE& st) {
    SIM_PRINTER& p = *st.pPrinter;
    if (p.strName.empty()) return Fail(st, "printer without Name");
    if (p.strName.size() > kMaxName && p.nType == 1) return Fail(st, "a local printer name longer than 259 bytes");
    // The spooler keeps a local printer as a registry key named after it.
    if (p.nType == 1 && p.strName.find_first_of("\\,") != std::string::npos)
        return Fail(st, "a local printer name may not hold \\ or ,");
    // The driver names a registry key: a network name gives its last part.
    if (p.strDriver.empty()) p.strDriver = p.strName.substr(p.strName.find_last_of('\\') + 1);
    // A name without a backslash is taken whole, since npos + 1 wraps to 0. The last part of a
    // connection name can itself be longer than 259 bytes, and then the scenario has to give a
    // Driver.
    if (p.strDriver.size() > kMaxName) return Fail(st, "a long printer name needs a Driver of at most 259 bytes");
    // A name that ends in a backslash leaves an empty last part, which is caught here.
    if (p.strDriver.empty() || p.strDriver.find('\\') != std::string::npos)
        return Fail(st, "a driver name may not hold \\ or be empty");
    if (p.strProfile.empty()) {
        std::string model = ModelOf(p.strDeviceId);
        // The device ID was decoded from escapes, so its model may be empty, too long or hold
        // control bytes. Such a model does not fail the parse; the printer's name is used instead.
        bool usable = !model.empty() && model.size() <= kMaxName;
        for (char c : model)
            if (static_cast<unsigned char>(c) < 0x20) usable = false;
        p.strProfile = usable ? model : p.strName;
    }
    // The profile names the setup file.
    if (p.strProfile.size() > kMaxName) return Fail(st, "a long printer name needs a Profile of at most 259 bytes");
    // Gives a printer without Language lines one entry, so the list is not empty after this point.
    if (p.languages.empty()) p.languages.push_back(SIM_PAIR{"ENGLISH", "09,01"});
    if (!AddCartridgeReplies(st)) return false;
    // The printer being finished is the last in the vector, so i + 1 < size compares it with the
    // earlier ones and not with itself. A local and a network printer may share a name. Earlier
    // pairs were compared when their own sections ended.
    for (size_t i = 0; i + 1 < st.pScenario->printers.size(); ++i) {
        const SIM_PRINTER& other = st.pScenario->printers[i];
        if (other.nType == p.nType && SimEqualNoCase(other.strName, p.strName.c_str()))
            return Fail(st, "two printers of one type and name");
    }
    return true;
}

bool FinishJob(PARSE_STATE& st) {
    SIM_JOB& job = *st.pJob;
    if (job.strPrinter.empty()) return Fail(st, "job without Printer");
    if (job.dwJobId == 0) return Fail(st, "job without JobId");
    // As with printers, the loop stops short of the last entry, which is this job. IDs are unique
    // across the whole scenario, not per printer.
    for (size_t i = 0; i + 1 < st.pScenario->jobs.size(); ++i)
        if (st.pScenario->jobs[i].dwJobId == job.dwJobId) return Fail(st, "two jobs with one JobId");
    // Waits happen in the order of their moments, whatever the order of the lines.
    for (size_t i = 1; i < job.waits.size(); ++i)
        for (size_t k = i; k > 0 && job.waits[k - 1].dwAt > job.waits[k].dwAt; --k)
            std::swap(job.waits[k - 1], job.waits[k]);
    // After the sort back() is the latest wait, so one comparison covers them all. Waits at 500
    // and 200 become 200 and 500, and a duration of 500 is refused. The sort moves a wait only
    // past a strictly later one, so equal moments keep the order of their lines.
    if (!job.waits.empty() && job.waits.back().dwAt >= job.dwDuration)
        return Fail(st, "a wait at or after the job's end");
    return true;
}

// Runs for each new header and once more at the end of the text, as the last section has no header
// after it. [World] has no rules across lines, and before the first header there is nothing to
// finish.
bool FinishSection(PARSE_STATE& st) {
    if (st.section == SECTION_PRINTER) return FinishPrinter(st);
    if (st.section == SECTION_JOB) return FinishJob(st);
    return true;
}

bool OnSectionHeader(PARSE_STATE& st, const std::string& name) {
    // Comes first, while the state still points at the old section. Its errors are therefore
    // reported on the line of the new header.
    if (!FinishSection(st)) return false;
    st.pJob = nullptr;
    if (SimEqualNoCase(name, "World")) {
        // A later [World] section goes on filling the same fields, whereas each [Printer] or [Job]
        // header starts a new entry.
        st.section = SECTION_WORLD;
        st.pPrinter = nullptr;
        return true;
    }
    if (SimEqualNoCase(name, "Printer")) {
        if (st.pScenario->printers.size() >= SIM_MAX_PRINTERS) return Fail(st, "too many printers");
        st.pScenario->printers.emplace_back();
        // Taken after emplace_back, which may move the earlier printers to new memory and leave
        // old pointers dangling.
        st.pPrinter = &st.pScenario->printers.back();
        st.section = SECTION_PRINTER;
        return true;
    }
    if (SimEqualNoCase(name, "Job")) {
        if (st.pScenario->jobs.size() >= SIM_MAX_ITEMS) return Fail(st, "too many jobs");
        st.pScenario->jobs.emplace_back();
        // The same rule as for printers: the address is read once the vector has grown.
        st.pJob = &st.pScenario->jobs.back();
        st.pPrinter = nullptr;
        st.section = SECTION_JOB;
        return true;
    }
    return Fail(st, "unknown section (World, Printer or Job)");
}

bool OnLine(PARSE_STATE& st, const std::string& raw) {
    std::string line = Trim(raw);
    // Comments take whole lines. A # or ; further on belongs to the value, as in a device ID with
    // its semicolons.
    if (line.empty() || line[0] == '#' || line[0] == ';') return true;
    if (line[0] == '[') {
        if (line.back() != ']') return Fail(st, "section header without ]");
        // A lone "[" has failed the test above, because its last byte is not ']', so the line has
        // at least two bytes and size() - 2 cannot wrap. "[]" gives an empty name and ends as an
        // unknown section.
        return OnSectionHeader(st, Trim(line.substr(1, line.size() - 2)));
    }
    std::string key, value;
    if (!SplitAt(line, '=', &key, &value)) return Fail(st, "expected KEY = VALUE");
    // Below this point the section is a real one, so the table search compares keys of that
    // section alone.
    if (st.section == SECTION_NONE) return Fail(st, "key before any section");
    for (const KEY_ENTRY& entry : kKeys)
        if (entry.section == st.section && SimEqualNoCase(key, entry.pszKey)) return entry.pfnHandler(st, value);
    return Fail(st, "unknown key");
}

}  // namespace

// Reads the whole trimmed text as one number: an optional sign, then decimal or 0x digits. "-0x10"
// gives -16; "12a", "0x" and "- 5" are refused. The limits are inclusive, and *out is written on
// success only.
int ParseNumber(const std::string& text, long long minimum, long long maximum, long long* out) {
    std::string s = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int base = 10;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text, a sign alone and "0x" without digits.
    if (i >= s.size()) return 0;
    unsigned long long value = 0;
    for (; i < s.size(); ++i) {
        int d = HexValue(s[i]);
        if (d < 0 || d >= base) return 0;
        value = value * base + d;
        // Tested after each digit, so value is at most 2^40 when the next one is added. Times 16
        // that is 2^44, which a 64-bit number holds, so even a very long run of digits cannot wrap
        // round into the range.
        if (value > (1ull << 40)) return 0;  // far beyond any 32-bit field
    }
    long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (v < minimum || v > maximum) return 0;
    *out = v;
    return 1;
}

// Works by length and not up to a NUL. On failure *out holds what was decoded before the bad
// escape, so callers have to look at the result.
int DecodeEscapes(const char* text, size_t length, std::string* out) {
    out->clear();
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        // Steps onto the letter after the backslash; a backslash at the very end has none and is
        // an error.
        if (++i >= length) return 0;
        switch (text[i]) {
        case 'r': out->push_back('\r'); break;
        case 'n': out->push_back('\n'); break;
        case 't': out->push_back('\t'); break;
        case 'f': out->push_back('\x0C'); break;
        // Takes a single 0 and no octal digits: "\012" is a NUL followed by the characters 1 and
        // 2.
        case '0': out->push_back('\0'); break;
        case '\\': out->push_back('\\'); break;
        case 'x': {
            // i stands on the x, so three bytes must be left, the x among them. "\x41" has exactly
            // three and gives 4 * 16 + 1 = 65, the letter A.
            if (length - i < 3) return 0;  // fewer than two digits left after \x
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return 0;
            out->push_back(static_cast<char>(hi * 16 + lo));
            // Moves to the second digit; the loop's own ++i then goes past it. Just two digits are
            // taken, so "\x410" is A followed by 0.
            i += 2;
            break;
        }
        default: return 0;
        }
    }
    return 1;
}

// Clears *out first, so nothing of an earlier scenario remains. After a failure it holds the part
// parsed so far and should not be used. Empty text is valid and gives a scenario of defaults.
int ParseScenario(const char* text, size_t length, SIM_SCENARIO* out, std::string* error) {
    *out = SIM_SCENARIO();
    std::string message;
    // Messages go to a local string, so Fail has a place to write even when the caller passes no
    // error pointer.
    PARSE_STATE st{out, SECTION_NONE, nullptr, &message};
    size_t lineNo = 0;
    size_t pos = 0;
    bool ok = true;
    if (!text && length) ok = Fail(st, "no text");
    while (ok && pos < length) {
        ++lineNo;
        size_t end = pos;
        while (end < length && text[end] != '\n') ++end;
        size_t lineEnd = end;
        // Drops one CR, so files with CR LF or LF line ends read alike, and the length limit below
        // counts neither byte.
        if (lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
        if (lineEnd - pos > SIM_MAX_LINE) {
            ok = Fail(st, "line longer than 4096 bytes");
            break;
        }
        std::string line(text + pos, lineEnd - pos);
        // A raw NUL would pass unnoticed into reply bytes, so it is refused here; the escape
        // yields the same byte and stays visible in the text.
        if (line.find('\0') != std::string::npos) {
            ok = Fail(st, "NUL byte in line (write \\0)");
            break;
        }
        ok = OnLine(st, line);
        // Without a final newline this goes one past length, which ends the loop just the same.
        pos = end + 1;
    }
    if (ok && st.section != SECTION_NONE) {
        ++lineNo;  // the error belongs to the end of the file
        ok = FinishSection(st);
    }
    if (!ok) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + message;
        return 0;
    }
    return 1;
}
