// zbapiset.exe of the simulated world: the bidirectional library's setup
// program, as far as the preferences rely on it. It takes
//   "<path>" /Act=Ch /ZBP=A:NC /Ret=WM:<window>;<message> /Agt=On|Off
// (window and message in hexadecimal), switches the monitoring agent on or off
// (HKLM "software\VESKA\ZBPrinter\SAgent2" "AllowMonitoring" 1 or 0, and the
// "SAgent" key created or deleted), and answers by posting the message to the
// window with bit 0 of lParam set on success. Posting never waits on the
// window, so a busy dialog cannot hold this program.
//
// PRW_SIM_SETUP_FAIL=1 makes it change nothing and answer failure;
// PRW_SIM_SETUP_RECORD names a record file of its command line, its start time
// and its answer.
// Exit code: 0 switched, 1 failed, 2 the command line is not understood.
#include <windows.h>

#include <cstring>
#include <string>

#include "foundation/Handle.h"
#include "sim/CompanionRecord.h"
#include "sim/SimDefs.h"

namespace {

std::string Environment(const char* name) {
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return (n > 0 && n < sizeof value) ? std::string(value, n) : std::string();
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    return _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

// The text after "<prefix>" in the options, up to the next blank, or false.
bool OptionValue(const char* options, const char* prefix, std::string* value) {
    for (const char* p = options; (p = std::strchr(p, '/')) != nullptr; ++p) {
        if (!StartsWithNoCase(p, prefix)) continue;
        const char* start = p + std::strlen(prefix);
        value->assign(start, std::strcspn(start, " \t"));
        return true;
    }
    return false;
}

// One to eight hexadecimal digits, all of the text.
bool ParseHex(const std::string& text, DWORD* out) {
    if (text.empty() || text.size() > 8) return false;
    DWORD value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * 16 + static_cast<DWORD>(digit);
    }
    *out = value;
    return true;
}

// "<window>;<message>" of /Ret=WM:.
bool ParseReturn(const std::string& text, HWND* window, UINT* message) {
    const size_t semicolon = text.find(';');
    DWORD w = 0;
    DWORD m = 0;
    if (semicolon == std::string::npos || !ParseHex(text.substr(0, semicolon), &w) ||
        !ParseHex(text.substr(semicolon + 1), &m))
        return false;
    *window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(w));
    *message = m;
    return true;
}

bool SwitchAgent(bool on) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, SIM_AGENT2_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return false;
    CRegKeyHandle agent2(opened);
    const DWORD allow = on ? 1 : 0;
    if (RegSetValueExA(agent2.Get(), SIM_AGENT2_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&allow),
                       sizeof allow) != ERROR_SUCCESS)
        return false;
    if (!on) {
        const LONG deleted = RegDeleteKeyA(HKEY_LOCAL_MACHINE, SIM_AGENT_KEY);
        return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
    }
    opened = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, SIM_AGENT_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const char* line = GetCommandLineA();
    CompanionRecord record;
    record["commandline"] = line;
    record["started"] = ProcessStartTime();

    std::string action, agent, ret;
    HWND window = nullptr;
    UINT message = 0;
    const bool understood = OptionValue(line, "/Act=", &action) && _stricmp(action.c_str(), "Ch") == 0 &&
                            OptionValue(line, "/Agt=", &agent) &&
                            (_stricmp(agent.c_str(), "On") == 0 || _stricmp(agent.c_str(), "Off") == 0) &&
                            OptionValue(line, "/Ret=WM:", &ret) && ParseReturn(ret, &window, &message);
    int result = 2;
    if (understood) {
        const bool fail = Environment(SIM_SETUP_FAIL_ENV) == "1";
        const bool switched = !fail && SwitchAgent(_stricmp(agent.c_str(), "On") == 0);
        result = switched ? 0 : 1;
        const BOOL posted = IsWindow(window) && PostMessageA(window, message, 0, switched ? 1 : 0);
        record["answer"] = posted ? (switched ? "1" : "0") : "none";
    }
    record["result"] = std::to_string(result);
    const std::string recordPath = Environment(SIM_SETUP_RECORD_ENV);
    if (!recordPath.empty()) WriteCompanionRecord(recordPath.c_str(), record);
    return result;
}
