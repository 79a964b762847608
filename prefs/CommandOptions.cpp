#include "prefs/CommandOptions.h"

#include <cstring>

// name, kind, string field, flag field
const COMMAND_OPTION kCommandOptions[] = {
    // clang-format off
    { "P",   COMMAND_STRING, &COMMAND_OPTIONS::szP,   nullptr },
    { "D",   COMMAND_STRING, &COMMAND_OPTIONS::szD,   nullptr },
    { "O",   COMMAND_STRING, &COMMAND_OPTIONS::szO,   nullptr },
    { "M",   COMMAND_STRING, &COMMAND_OPTIONS::szM,   nullptr },
    { "J",   COMMAND_STRING, &COMMAND_OPTIONS::szJ,   nullptr },
    { "S",   COMMAND_FLAG,   nullptr,                 &COMMAND_OPTIONS::bS },
    { "R",   COMMAND_FLAG,   nullptr,                 &COMMAND_OPTIONS::bR },
    { "E",   COMMAND_FLAG,   nullptr,                 &COMMAND_OPTIONS::bE },
    { "U",   COMMAND_FLAG,   nullptr,                 &COMMAND_OPTIONS::bU },
    { "C",   COMMAND_FLAG,   nullptr,                 &COMMAND_OPTIONS::bC },
    { "BE",  COMMAND_FLAG,   nullptr,                 &COMMAND_OPTIONS::bBE },
    { "BH",  COMMAND_STRING, &COMMAND_OPTIONS::szBH,  nullptr },
    { "BU",  COMMAND_STRING, &COMMAND_OPTIONS::szBU,  nullptr },
    { "BD",  COMMAND_STRING, &COMMAND_OPTIONS::szBD,  nullptr },
    { "BI",  COMMAND_STRING, &COMMAND_OPTIONS::szBI,  nullptr },
    { "BN",  COMMAND_STRING, &COMMAND_OPTIONS::szBN,  nullptr },
    { "VKM", COMMAND_STRING, &COMMAND_OPTIONS::szVKM, nullptr },
    { "F",   COMMAND_STRING, &COMMAND_OPTIONS::szF,   nullptr },
    { "A",   COMMAND_STRING, &COMMAND_OPTIONS::szA,   nullptr },
    // clang-format on
};
// The order matters beyond the writer: ParseCommandFileText uses an entry's index as a bit number
// in an unsigned long, which has 32 bits on Windows. The table has 19 entries.
const size_t kCommandOptionCount = sizeof kCommandOptions / sizeof kCommandOptions[0];

namespace {

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the given name is folded, so the table's names must be in upper case. The whole name must
// match: "B" does not find "BE".
bool NameIs(const char* name, size_t length, const char* optionName) {
    if (std::strlen(optionName) != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (ToUpper(name[i]) != optionName[i]) return false;
    return true;
}

void CopyCut(char (&field)[kCommandValueSize], const char* value, size_t length) {
    const void* nul = length ? std::memchr(value, '\0', length) : nullptr;
    if (nul) length = static_cast<size_t>(static_cast<const char*>(nul) - value);
    if (length > kCommandValueSize - 1) length = kCommandValueSize - 1;
    if (length) std::memcpy(field, value, length);
    field[length] = '\0';
}

}  // namespace

void ClearCommandOptions(COMMAND_OPTIONS* options) {
    if (options) std::memset(options, 0, sizeof *options);
}

const COMMAND_OPTION* FindCommandOption(const char* name, size_t length) {
    if (!name || length == 0) return nullptr;
    for (const COMMAND_OPTION& option : kCommandOptions)
        if (NameIs(name, length, option.pszName)) return &option;
    return nullptr;
}

int StoreCommandOption(COMMAND_OPTIONS* options, const char* name, size_t nameLength, const char* value,
                       size_t valueLength) {
    const COMMAND_OPTION* option = options ? FindCommandOption(name, nameLength) : nullptr;
    if (!option) return 0;
    if (option->kind == COMMAND_FLAG) {
        options->*(option->pFlag) = 1;
    } else {
        // The last one wins, even when it is empty: /P "A" followed by a bare /P leaves szP empty.
        // A null value counts as empty whatever its length says.
        CopyCut(options->*(option->pString), value ? value : "", value ? valueLength : 0);
    }
    return 1;
}

void SetCommandString(char (&field)[kCommandValueSize], const char* text) {
    CopyCut(field, text ? text : "", text ? std::strlen(text) : 0);
}

void ApplyBankRule(COMMAND_OPTIONS* options) {
    if (!options) return;
    // One empty value is enough to clear BE; nothing here sets it, so the call can be repeated.
    if (!options->szBH[0] || !options->szBU[0] || !options->szBD[0] || !options->szBI[0]) options->bBE = 0;
}
