// The built-in status tables and the pure steps over them: channel kind, status
// code table (reply -> status number), status records, appearance rows, ink state
// and ink indication. No Windows headers; CStatusInfo adds the trace lines.
#pragma once
#include <cstdint>

#include "resources/DetailIds.h"
#include "status/StatusReply.h"

// Channel kinds: how the reply of a channel is decoded.
enum {
    CHANNEL_KIND_NONE = 0,    // nothing is decoded
    CHANNEL_KIND_TEXT = 1,    // "@BDC ST" text reply
    CHANNEL_KIND_BINARY = 2,  // "hbm" binary reply
};

// One row of the status code table. ST and ER hold a value, CODE_ANY, or CODE_NONE
// (the field was absent, stored as 0xFF); WR0 holds a value, CODE_ANY or CODE_NO_WR.
struct STATUS_CODE_ROW {
    int nST;
    int nER;
    int nWR0;
    uint32_t dwInkCondition;
    int nStatusNo;
};
enum : int {
    CODE_ANY = -1,
    CODE_NO_WR = -2,
    CODE_NONE = 0xFF,
};

// The status record: thirteen values.
struct STATUS_RECORD {
    int nKind;
    int nStatusNo;     // -1: the record of a kind for numbers without their own
    int nNotifyClass;  // also the sound number
    int nNotifyItem;
    int nMessageText;  // string IDs in the resource library
    int nStatusText;
    int nAppearance;    // category of APPEARANCE_ROW
    int nUtilityValue;  // -1 when no ink replacement utility applies
    int nHelpTopic;     // 0 to 2
    int nReserved1;
    int nReserved2;
    int nMainButton;  // 1600 no button, 1601, 1605, 1606
    int nSubButton;   // 0 no button, 1608
};

struct APPEARANCE_ROW {
    int nCategory;
    int nPicture;
    int nConstant;
    int nIcon;
    int nOverlayIcon;  // 0 none; blinked by the status views
    int nFlag;
};

// Ink state flags.
enum : uint32_t {
    INK_BLACK_LOWEST = 0x10,
    INK_COLOR_LOWEST = 0x1000,
    INK_BOTH_LOWEST = 0x1010,
    INK_BLACK_FE = 0x10000,
    INK_BLACK_FF = 0x100000,
    INK_COLOR_FE = 0x1000000,
    INK_COLOR_FF = 0x10000000,
};

// The main button of a record is a caption string ID of resources/DetailIds.h
// (IDS_BUTTON_OK: no command button); a sub button of 0 is none.
const int SUB_BUTTON_NONE = 0;

int GetChannelKind(uint32_t channelID);

int StatusCodeRowCount();
const STATUS_CODE_ROW& StatusCodeRow(int index);
int StatusRecordCount();
const STATUS_RECORD& StatusRecord(int index);
int AppearanceRowCount();
const APPEARANCE_ROW& AppearanceRow(int index);

uint32_t GetInkState(const StatusReply& reply);
uint16_t GetInkIndication(const StatusReply& reply, uint16_t statusNo);

// Walks the status code table: the status number of the first matching row (0 when
// none) and that row's index in *row (-1 when none).
uint16_t MatchStatusCode(const StatusReply& reply, int* row);

// Index of the first record of (kind, status number), or -1. Kind 0 with status -1
// is the end record, which closes the search.
int FindStatusRecord(uint16_t kind, int statusNo);

// Null when no row has the category.
const APPEARANCE_ROW* FindAppearance(int category);

// A printer reached over the network offers only the default button.
void ApplyNetworkButtons(STATUS_RECORD* record);
