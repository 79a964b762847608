// String IDs of the resource library that the library's code names.
#pragma once

#define IDS_NOTIFY_ITEM_COUNT 1000
#define IDS_NOTIFY_ITEM_FIRST 1001
#define IDS_CAPTION 1100
#define IDS_DEFAULT_TIMER 1340
