// Resources of the progress dialog tests' own module: the two templates of the
// resource library, a notice long enough to scroll, and guides sound and damaged.
#pragma once

#define IDR_TEST_GUIDE_ONE_PAGE 12001    // one page, finish only, no picture
#define IDR_TEST_GUIDE_NO_WAY_ON 12002   // two pages; the first offers neither next nor finish
#define IDR_TEST_GUIDE_ONE_BYTE 12010    // damaged from here on
#define IDR_TEST_GUIDE_NO_RECORD 12011   // a page count of 1 and nothing else
#define IDR_TEST_GUIDE_NO_PAGE 12012     // a page count of 0
#define IDR_TEST_GUIDE_COUNT_PAST 12013  // three pages, data for two
#define IDR_TEST_GUIDE_COUNT_FFFF 12014  // page count 0xFFFF, one record

#define IDS_TEST_PAGE_1 4010
#define IDS_TEST_PAGE_2 4011
