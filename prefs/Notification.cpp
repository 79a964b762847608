#include "prefs/Notification.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "foundation/RefString.h"
#include "foundation/RegistryKey.h"
#include "prefs/NotifyItems.h"
#include "prefs/TargetCache.h"
#include "prefs/TargetStatus.h"
#include "prefs/TargetValues.h"
#include "resources/ResourceIds.h"

namespace {

// The user's switches are 1 for on; any other value the registry holds is off.
const DWORD SWITCH_ON = 1;

int SwitchValue(const CRegistryKey& key, const char* name) { return key.ReadDword(name, 0) == SWITCH_ON ? 1 : 0; }

}  // namespace

namespace {

// The decision on a target whose switches `keys` reads, in the order of the
// steps: Open() the target key, Sound() its sound switch, Switch(item) the
// item's switch (-1 when there is no "Notify" subkey).
template <class Keys>
int Decide(Keys& keys, int notifyItem, int* sound, int* notify) {
    if (!keys.Open()) return 1;
    *sound = keys.Sound();
    if (IsAlwaysNotified(notifyItem)) {
        *notify = 1;
    } else {
        const int value = keys.Switch(notifyItem);
        if (value < 0) return 1;
        *notify = value;
    }
    *sound = *sound & *notify;
    return 0;
}

// The target's keys opened by its path.
class CPathKeys {
public:
    explicit CPathKeys(const char* keyPath) : m_keyPath(keyPath) {}
    bool Open() {
        m_key.emplace(HKEY_CURRENT_USER, m_keyPath);
        return m_key->IsOpen();
    }
    int Sound() { return SwitchValue(*m_key, kTargetSoundNotifyEnable); }
    int Switch(int item) {
        CRefString subkey(m_keyPath);
        subkey += "\\";
        subkey += kTargetNotifySubkey;
        CRegistryKey notifyKey(HKEY_CURRENT_USER, subkey);
        if (!notifyKey.IsOpen()) return -1;
        char name[16];
        snprintf(name, sizeof(name), "%03d", item);
        return SwitchValue(notifyKey, name);
    }

private:
    const char* m_keyPath;
    std::optional<CRegistryKey> m_key;
};

// The keys the looked-up target holds open.
class CHeldKeys {
public:
    explicit CHeldKeys(CTargetAccess& target) : m_target(target) {}
    bool Open() { return true; }
    int Sound() { return ReadKeyDword(m_target.GetKey(), kTargetSoundNotifyEnable, 0) == SWITCH_ON ? 1 : 0; }
    int Switch(int item) { return m_target.GetNotifySwitch(item); }

private:
    CTargetAccess& m_target;
};

}  // namespace

int QueryNotification(const char* localName, const char* networkName, int notifyItem, int* sound, int* notify) {
    *sound = 0;
    *notify = 0;
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return 1;
    CPathKeys keys(keyPath);
    return Decide(keys, notifyItem, sound, notify);
}

int QueryNotification(CTargetAccess& target, int notifyItem, int* sound, int* notify) {
    *sound = 0;
    *notify = 0;
    if (!target.IsFound()) return 1;
    if (!target.GetKey()) {
        CPathKeys keys(target.GetPath());
        return Decide(keys, notifyItem, sound, notify);
    }
    CHeldKeys keys(target);
    return Decide(keys, notifyItem, sound, notify);
}

int GetNotifyItem(HINSTANCE instance, int* index, char* caption, int* itemNumber) {
    char countText[8] = {0};
    LoadStringA(instance, IDS_NOTIFY_ITEM_COUNT, countText, sizeof(countText));
    // The count comes from a string resource, not from the table; text that is no number gives 0
    // and ends the list at once.
    int count = atoi(countText);
    if (*index < 0 || *index >= count) {
        *index = 0;
        return 1;
    }
    // Count only the items the user can switch; past the table the caption is
    // taken from the string after the last known one.
    int position = 0;
    const NOTIFY_ITEM* found = nullptr;
    for (const NOTIFY_ITEM* entry = kNotifyItems; entry->nCaption != 0; ++entry) {
        if (entry->nCaption == -1) continue;
        if (position == *index) {
            found = entry;
            break;
        }
        ++position;
    }
    *itemNumber = found ? found->nItem : 0;
    // With index 20 and no table entry left for it, string 1021 is the caption and the item number
    // is 0.
    UINT captionId = found ? static_cast<UINT>(found->nCaption) : static_cast<UINT>(1001 + *index);
    caption[0] = '\0';
    LoadStringA(instance, captionId, caption, MAX_PATH);
    ++*index;
    return 0;
}
