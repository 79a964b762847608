/*
 * Pairs caption string IDs with item numbers; no row has caption -1, so IsAlwaysNotified returns 0
 * for every item.
 */
#include "prefs/NotifyItems.h"

const NOTIFY_ITEM kNotifyItems[] = {
    // caption  item
    {1001, 12}, {1002, 11}, {1003, 9}, {1004, 501}, {0, 0},
};

int IsAlwaysNotified(int item) {
    for (const NOTIFY_ITEM* entry = kNotifyItems; entry->nCaption != 0; ++entry)
        if (entry->nCaption == -1 && entry->nItem == item) return 1;
    return 0;
}
