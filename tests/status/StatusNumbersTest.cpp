// The record that stands in when the printer's status cannot be read.
#include "status/StatusNumbers.h"
#include <gtest/gtest.h>

// A wrong printer wins over the error variant: both of its rows expect the same number.
TEST(StatusNumbersTest, TheSubstituteFollowsTheWrongPrinterThenTheErrorVariant) {
    const struct {
        bool wrongPrinter;
        bool withError;
        int expected;
        const char* label;
    } cases[] = {
        {false, false, STATUS_NO_STATUS, "no status"},
        {false, true, STATUS_NO_STATUS_ERR, "no status, the error variant asked for"},
        {true, false, STATUS_WRONG_PRINTER, "another model answers"},
        {true, true, STATUS_WRONG_PRINTER, "another model answers, whatever variant is asked for"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, SubstituteStatusNo(c.wrongPrinter, c.withError)) << c.label;
    // The loop compares names with names and would still pass if the constants were renumbered.
    // This pins the values 21, 22 and 16, and needs SubstituteStatusNo to stay usable at compile
    // time.
    static_assert(SubstituteStatusNo(false, false) == 21 && SubstituteStatusNo(false, true) == 22 &&
                      SubstituteStatusNo(true, false) == 16,
                  "the status table's numbers of the substitutes");
}
