// The printer channels the system asks the bidirectional library for, by ID, and
// the orders in which they are tried. Which form a status reply takes depends on
// the channel it came from (status/StatusTable.h). No Windows headers: the pure
// status logic uses them too.
#pragma once
#include <cstdint>

// ID                                              used for
constexpr uint32_t ZB_CHANNEL_STATUS = 0x00000004;     // status, first choice
constexpr uint32_t ZB_CHANNEL_COMMAND = 0x10000005;    // printer commands, the network test; text status
constexpr uint32_t ZB_CHANNEL_SUB = 0x10010003;        // a session's second channel, first choice; text status
constexpr uint32_t ZB_CHANNEL_ALTERNATE = 0x10000003;  // text status, last choice
constexpr uint32_t ZB_CHANNEL_BINARY = 0x02000001;     // binary ("hbm") status

// Status channels, in the order they are preferred.
constexpr uint32_t kStatusChannelIds[] = {ZB_CHANNEL_STATUS, ZB_CHANNEL_COMMAND, ZB_CHANNEL_SUB, ZB_CHANNEL_ALTERNATE,
                                          ZB_CHANNEL_BINARY};
// A monitor session's second channel, in the order it is preferred.
constexpr uint32_t kSessionSubChannelIds[] = {ZB_CHANNEL_SUB, ZB_CHANNEL_STATUS, ZB_CHANNEL_ALTERNATE};
