// Status numbers with a role outside the status table: the records that the
// status query and the status window make themselves when the printer gives no
// status of its own. No Windows headers.
#pragma once

constexpr int STATUS_NO_STATUS_YET = 1000;  // the status window's start state (channel kind 0)
constexpr int STATUS_NO_STATUS = 21;        // no status could be obtained
constexpr int STATUS_NO_STATUS_ERR = 22;    // the same with "EnableGetStatusErr" on, or ComStatus 4; mode > 0
constexpr int STATUS_WRONG_PRINTER = 16;    // another model answers, or ComStatus 3

// The record that stands in when the printer's status cannot be read: another
// model answers (wrongPrinter), else the error variant where it is asked for
// ("EnableGetStatusErr" on, a query with mode > 0, or ComStatus 4).
constexpr int SubstituteStatusNo(bool wrongPrinter, bool withError) {
    return wrongPrinter ? STATUS_WRONG_PRINTER : withError ? STATUS_NO_STATUS_ERR : STATUS_NO_STATUS;
}
