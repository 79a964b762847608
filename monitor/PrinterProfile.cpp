#include "monitor/PrinterProfile.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/SetupFile.h"
#include "link/BidiLibrary.h"
#include "prefs/MonitoringTarget.h"

namespace {
bool IsGiven(const char* text) { return text && *text; }

// Setup files and resource libraries go to system calls that take no longer
// paths.
bool FitsMaxPath(const char* text) { return FitsBuffer(text, MAX_PATH); }
}  // namespace

CPrinterProfile::CPrinterProfile() : m_nState(-1) {}

CPrinterProfile::~CPrinterProfile() = default;

int CPrinterProfile::GetTargetType() const { return m_strLocalName.IsEmpty() ? 0 : 1; }

const char* CPrinterProfile::GetTargetName() const { return PrinterNameOf(m_strLocalName, m_strNetworkName); }

int CPrinterProfile::Setup(const char* localName, const char* driverName, const char* networkName,
                           const char* profileName, const char* setupFile, const char* resourceLibrary) {
    m_nState = -1;
    if (!IsGiven(localName) || !IsGiven(driverName) || !IsGiven(networkName) || !IsGiven(profileName)) return -1;
    // A local name of MAX_PATH characters or more has no monitoring target (its
    // "Name" could not be read back; EnsureTarget refuses it), but the session,
    // the status window and the window table's second table take it.
    if (!FitsBuffer(localName, kLongestPrinterName + 1) || !FitsMaxPath(setupFile) || !FitsMaxPath(resourceLibrary))
        return -1;

    // Work on copies: ensuring the target may call back into this library (the
    // printer library's PrSetRegDefaultValue), which sets the profile up again
    // with no setup file or resource library of its own.
    CRefString local(localName), driver(driverName), network(networkName), profile(profileName);
    CRefString setup, resources;
    int state = 0;

    m_strLocalName = local;
    m_strDriverName = driver;
    m_strNetworkName = network;
    m_strProfileName = profile;
    m_nState = 0;
    CBidiLibrary::SetDriverName(driverName);

    if (IsGiven(setupFile)) {
        setup = setupFile;
    } else {
        CRegistryKey key(HKEY_LOCAL_MACHINE, kProfileKey);
        if (!key.IsOpen()) {
            m_strSetupFile = "";
            return 0;
        }
        setup = key.ReadString(profileName, "", MAX_PATH);
    }
    m_strSetupFile = setup;

    if (IsGiven(resourceLibrary)) {
        resources = resourceLibrary;
        state = 1;
    } else {
        char buffer[MAX_PATH] = {0};
        if (ReadLanguageString("ResDll", buffer, sizeof(buffer), setup) == 0 && buffer[0]) {
            resources = buffer;
            state = 1;
        }
    }
    m_strResourceLibrary = resources;
    m_nState = state;

    // A failed lookup must not leave the previous printer's key in place.
    char targetKey[MAX_PATH] = {0};
    int networkFlag = 0;
    EnsureTarget(local, network, profile, &networkFlag, targetKey);
    targetKey[MAX_PATH - 1] = '\0';

    m_strLocalName = local;
    m_strDriverName = driver;
    m_strNetworkName = network;
    m_strProfileName = profile;
    m_strSetupFile = setup;
    m_strResourceLibrary = resources;
    m_strTargetKey = targetKey;
    m_nState = state;
    CBidiLibrary::SetDriverName(driverName);
    return m_nState;
}
