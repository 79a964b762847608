// String IDs of the test program's own string table and of PWTSTRES.DLL.
#pragma once
#define IDS_TEST_HELLO 1223  // in both modules, with different texts
#define IDS_TEST_FORMAT 1224
#define IDS_TEST_MISSING 1999  // in neither
#define IDS_TEST_1500 2000
#define IDS_TEST_1021 2001
#define IDS_TEST_1022 2002
#define IDS_TEST_1023 2003
