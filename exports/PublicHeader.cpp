// include/printwatch.h is what hosts compile against: its constants and the
// request block's layout are checked here against the library's own, so that
// the header cannot drift from the code. (The prototypes are checked by
// Exports.h, which takes them from the header.)
#include <cstddef>

#include "include/printwatch.h"
#include "link/BidiApi.h"
#include "link/LinkMessages.h"
#include "progress/RequestBlock.h"
#include "window/WindowIds.h"

// The request block: the header and an item entry, field by field.
static_assert(sizeof(PW_REQUEST_HEADER) == kRequestHeaderSize, "request block header size");
static_assert(offsetof(PW_REQUEST_HEADER, dwTotalSize) == kRequestTotalSizeAt, "total size field");
static_assert(offsetof(PW_REQUEST_HEADER, dwItemTableOffset) == kRequestItemTableOffsetAt, "item table offset field");
static_assert(offsetof(PW_REQUEST_HEADER, dwItemTableSize) == kRequestItemTableSizeAt, "item table size field");
static_assert(offsetof(PW_REQUEST_HEADER, dwReserved) == kRequestReservedAt, "reserved field");
static_assert(offsetof(PW_REQUEST_HEADER, dwItemCount) == kRequestItemCountAt, "item count field");
static_assert(offsetof(PW_REQUEST_HEADER, dwFlagAreaLength) == kRequestFlagAreaLengthAt, "flag area length field");
static_assert(sizeof(PW_REQUEST_ITEM) == kRequestItemSize, "request item size");
static_assert(offsetof(PW_REQUEST_ITEM, dwOffset) == kRequestItemDataOffsetAt, "item data offset field");
static_assert(offsetof(PW_REQUEST_ITEM, dwSize) == kRequestItemDataSizeAt, "item data size field");
static_assert(offsetof(PW_REQUEST_ITEM, dwType) == kRequestItemTypeAt, "item type field");
static_assert(sizeof(unsigned long) == 4, "the block's fields are 32-bit");
static_assert(PW_REQUEST_ITEM_JOBID == REQUEST_ITEM_JOBID, "job ID item type");
static_assert(PW_REQUEST_ITEM_OPTION == REQUEST_ITEM_OPTION, "option item type");
static_assert(PW_REQUEST_FLAG_NOTHING == REQUEST_FLAG_NOTHING, "nothing flag");
static_assert(PW_REQUEST_FLAG_PRINT_TO_FILE == REQUEST_FLAG_PRINT_TO_FILE, "print to file flag");
static_assert(PW_REQUEST_MAX_NUMBER_TEXT == kRequestMaxNumberText, "longest item text");

// PrStartView's requests.
static_assert(PW_REQUEST_POPUP == REQUEST_POPUP, "popup request");
static_assert(PW_REQUEST_DETAIL == REQUEST_DETAIL, "detail request");
static_assert(PW_REQUEST_PROGRESS == REQUEST_PROGRESS, "progress request");
static_assert(PW_REQUEST_PROGRESS_NO_BLOCK == REQUEST_PROGRESS_NOBLOCK, "progress request without a block");

// What the printer maker's library posts to the session's notification window.
static_assert(PW_WM_ZBAPI_READ == WM_ZBAPI_READ, "read message");
static_assert(PW_WM_ZBAPI_STATUS == WM_ZBAPI_STATUS, "status message");
static_assert(ZB_OPTION_STATUS_WINDOW == 4, "the header's status message is option 4's");

// A DWORD of the Windows headers is the header's unsigned long.
static_assert(sizeof(DWORD) == sizeof(unsigned long) && static_cast<DWORD>(-1) == static_cast<unsigned long>(-1),
              "DWORD");
