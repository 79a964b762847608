/*
 * Turns the registry switches of a printer's target into a sound and a notify decision, and lists
 * the items whose switch the user may change. QueryNotification finds the target key, reads the
 * sound switch there and, unless the item is always notified, the item's own switch in a subkey.
 * GetNotifyItem is called repeatedly with the same index variable, which it advances until the
 * list ends.
 */
#include "prefs/Notification.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/RefString.h"
#include "foundation/RegistryKey.h"
#include "prefs/NotifyItems.h"
#include "prefs/TargetStatus.h"
#include "prefs/TargetValues.h"
#include "resources/ResourceIds.h"

namespace {

// The user's switches are 1 for on; any other value the registry holds is off.
const DWORD SWITCH_ON = 1;

int SwitchValue(const CRegistryKey& key, const char* name) { return key.ReadDword(name, 0) == SWITCH_ON ? 1 : 0; }

}  // namespace

int QueryNotification(const char* localName, const char* networkName, int notifyItem, int* sound, int* notify) {
    *sound = 0;
    *notify = 0;
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return 1;
    CRegistryKey key(HKEY_CURRENT_USER, keyPath);
    if (!key.IsOpen()) return 1;
    *sound = SwitchValue(key, kTargetSoundNotifyEnable);
    if (IsAlwaysNotified(notifyItem)) {
        *notify = 1;
    } else {
        CRefString subkey(keyPath);
        subkey += "\\";
        subkey += kTargetNotifySubkey;
        CRegistryKey notifyKey(HKEY_CURRENT_USER, subkey);
        if (!notifyKey.IsOpen()) return 1;
        char name[16];
        // Value names have three digits, the form CopyNotifyDefaults writes: item 7 is read from
        // "007".
        snprintf(name, sizeof(name), "%03d", notifyItem);
        *notify = SwitchValue(notifyKey, name);
    }
    *sound = *sound & *notify;
    return 0;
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
