// The notification items the user can switch, in the order the preferences list
// them. A caption ID of -1 would mark an item that is always notified.
#pragma once

struct NOTIFY_ITEM {
    int nCaption;  // string ID of the caption; 0 ends the table
    int nItem;     // item number, the "Notify" value name as three digits
};

extern const NOTIFY_ITEM kNotifyItems[];

// 1 when the item is one of the always-notified entries of the table.
int IsAlwaysNotified(int item);
