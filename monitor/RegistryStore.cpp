#include "monitor/RegistryStore.h"
#include "foundation/DriverKey.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/Handle.h"
#include "foundation/Trace.h"
#include "link/BidiChannel.h"
#include "monitor/MonitorApp.h"
#include "prefs/NotifyDefaults.h"
#include "prefs/TargetValues.h"
#include "resources/ResourceIds.h"
#include <climits>

namespace {

// The switches are always written; the printer-specific values only when the
// setup file has them.
const char* const kSwitchValues[] = {kTargetSoundNotifyEnable, "TrayIconEnable", "TrayIconSelected"};
const char* const kPrinterValues[] = {"InkNearEndB", "InkNearEndC", "SizeUnitH",   "SlipMax",
                                      "MaxCaset",    "MaxIC",       "PaperNearEnd"};

int ProfileInt(const char* section, const char* key, int defaultValue, const char* setupFile) {
    // Without a setup file or section the caller's default comes back, so the switches become 0
    // and the printer values are skipped.
    if (!setupFile || !*setupFile || !section) return defaultValue;
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, setupFile));
}

// The interval at the start of a timer text, read as the texts always were
// (white space and a sign may come first, anything after the digits is
// ignored), or 0 when that is no positive 32-bit number: a negative, zero or
// overflowing text gives no interval rather than a wrapped one.
int ParseTimerText(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checking after each digit keeps value at or below INT_MAX before the next
        // multiplication, so the 64-bit sum cannot overflow: 2147483647 passes, 2147483648 gives
        // 0.
        if (value > INT_MAX) return 0;
    }
    return negative ? 0 : static_cast<int>(value);
}

}  // namespace

int WriteDefaultValues(const char* setupFile, const char* section, const char* targetKey) {
    // An empty path would open HKEY_CURRENT_USER itself.
    if (!targetKey || !*targetKey) return 1;
    CRegistryKey key(HKEY_CURRENT_USER, targetKey, FALSE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 1;
    for (const char* name : kSwitchValues)
        key.WriteDword(name, static_cast<DWORD>(ProfileInt(section, name, 0, setupFile)));
    for (const char* name : kPrinterValues) {
        // -1 marks a missing entry, so a -1 written in the file is skipped too and the registry
        // value stays as it was.
        int value = ProfileInt(section, name, -1, setupFile);
        if (value != -1) key.WriteDword(name, static_cast<DWORD>(value));
    }
    // A result of 4 undoes nothing: the values above are already written.
    return CopyNotifyDefaults(targetKey, section, setupFile) ? 0 : 4;
}

int SetRegDefaultValue(const char* localName, const char* driverName, const char* networkName, const char* profileName,
                       const char* setupFile) {
    CPrinterProfile& profile = TheApp().GetProfile();
    if (profile.Setup(localName, driverName, networkName, profileName, setupFile, nullptr) < 0) return 1;
    CRefString targetKey = profile.GetTargetKey();
    return WriteDefaultValues(setupFile, profileName, targetKey);
}

int ReleaseRegistry(const char* localName, const char* driverName, const char* networkName, const char* profileName) {
    return TheApp().GetProfile().Setup(localName, driverName, networkName, profileName, nullptr, nullptr) < 0 ? 1 : 0;
}

int GetTimerValue(const CTraceScope& scope, DWORD channelId, int* networkFlag) {
    CPrinterProfile& profile = TheApp().GetProfile();
    if (!profile.IsValid()) return -1;

    CBidiChannel channel(1, profile.GetLocalName(), 0, 0);
    if (!channel.IsUsable()) return -1;
    if (channel.Select(channelId, ZB_ATTR_STATUS) == 0) return -1;
    bool network = (channel.GetSelectedAttributes() & ZB_ATTR_NETWORK) != 0;

    CRefString text;
    const CRegistryKey key = OpenDriverKey(profile.GetDriverName());
    if (key.IsOpen()) {
        if (networkFlag) *networkFlag = network ? 1 : 0;
        text = key.ReadString(network ? kDriverNetworkTimer : kDriverLocalTimer, "", MAX_PATH);
    }
    scope.Write("Get Timer String(for Registry) : %s\n", text.c_str());

    if (text.IsEmpty()) {
        CModule resources(LoadLibraryA(profile.GetResourceLibrary()));
        if (!resources) return -1;
        char value[MAX_PATH] = {0};
        int interval = -1;
        if (LoadStringA(resources.Get(), IDS_DEFAULT_TIMER, value, sizeof(value)) > 0) {
            interval = ParseTimerText(value);
            if (interval == 0 || (network && interval > INT_MAX / kNetworkPollingFactor))
                interval = -1;
            else if (network)
                interval *= kNetworkPollingFactor;
        }
        resources.Reset();
        scope.Write("Return, Timer Value(for Resource) : %d\n", interval);
        return interval;
    }

    int comma = text.Find(',');
    CRefString number = comma < 0 ? text : text.Left(comma);
    int interval = ParseTimerText(number);
    if (interval == 0) return -1;
    scope.Write("Return, Timer Value(for Registry) : %d\n", interval);
    return interval;
}
