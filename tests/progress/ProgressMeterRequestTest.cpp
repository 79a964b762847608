// The one request the progress meter keeps for its worker: each new request
// replaces the pending one.
#include <gtest/gtest.h>

#include "progress/ProgressMeter.h"

TEST(ProgressMeterRequest, ANewRequestReplacesThePendingOne) {
    CProgressMeter meter;
    EXPECT_EQ(JOB_REQUEST_NONE, meter.GetRequest().dwKind);
    meter.RequestJobCommand(7, JOB_COMMAND_STOP);
    meter.RequestPause(9);
    JOB_REQUEST request = meter.GetRequest();
    EXPECT_EQ(9u, request.dwJobId);
    EXPECT_EQ(JOB_REQUEST_PAUSE, request.dwKind);
    EXPECT_EQ(JOB_COMMAND_STOP, request.dwValue) << "pause keeps the value it found";
    meter.RequestResume(11);
    request = meter.GetRequest();
    EXPECT_EQ(11u, request.dwJobId);
    EXPECT_EQ(JOB_REQUEST_RESUME, request.dwKind);
    EXPECT_EQ(JOB_COMMAND_STOP, request.dwValue);
    meter.RequestJobCommand(12, 0xFFFF0000);
    request = meter.GetRequest();
    EXPECT_EQ(12u, request.dwJobId);
    EXPECT_EQ(JOB_REQUEST_COMMAND, request.dwKind);
    EXPECT_EQ(0xFFFF0000u, request.dwValue);
}
