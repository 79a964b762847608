// IsPrintingPortFile: which request blocks mark a job that prints to a file, and
// the job ID it hands back either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/PrintToFile.h"
#include "tests/progress/RequestBlockBuilder.h"

TEST(PortFile, TheFileMarkAndTheJobIdTogetherMakeAPrintToFileJob) {
    std::vector<unsigned char> invalid = BuildRequestBlock({{10, "77", false}}, std::string("\x07", 1));
    PutU32(invalid, BLOCK_TOTAL, 0);
    // label, block, result, job ID written
    const struct {
        const char* label;
        std::vector<unsigned char> block;
        int result;
        DWORD job;
    } cases[] = {
        {"bytes 2 and 7, job 77", BuildRequestBlock({{10, "77", false}}, std::string("\x02\x07", 2)), 1, 77},
        {"no byte 7: job 77 all the same", BuildRequestBlock({{10, "77", false}}, std::string("\x02", 1)), 0, 77},
        {"byte 7 without a job item", BuildRequestBlock({{11, "3", false}}, std::string("\x07", 1)), 0, 0},
        {"byte 7 with job ID 0", BuildRequestBlock({{10, "0", false}}, std::string("\x07", 1)), 0, 0},
        {"total size 0", invalid, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block = c.block;
        DWORD job = 0xDEADBEEF;
        EXPECT_EQ(c.result, IsPrintingPortFile(block.data(), &job)) << c.label;
        EXPECT_EQ(c.job, job) << c.label;
    }
    DWORD job = 0xDEADBEEF;
    EXPECT_EQ(0, IsPrintingPortFile(nullptr, &job));
    EXPECT_EQ(0u, job) << "no block, no job";
}
