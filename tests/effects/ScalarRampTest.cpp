/*
 * Pins down the arithmetic of ScalarRamp: setTarget derives a step of 1/256 of the distance, next
 * adds it on each call, and after 256 calls next returns the target itself.
 */
#include "effects/ScalarRamp.h"

#include <gtest/gtest.h>

TEST (ScalarRampTest, ReachesANewTargetInTwoHundredFiftySixSteps)
{
    ScalarRamp ramp (1.0f);
    EXPECT_EQ (ramp.next(), 1.0f);

    ramp.setTarget (0.0f);
    // A power of two, so the steps add up without rounding and land on 0 exactly.
    EXPECT_EQ (ramp.step, -0.00390625f);
    EXPECT_EQ (ramp.next(), 1.0f - 0.00390625f);

    // 254 more steps make 255 in all, one short of the end.
    for (int i = 1; i < 255; ++i)
        ramp.next();

    EXPECT_TRUE (ramp.isRamping());
    EXPECT_EQ (ramp.next(), 0.0f);
    EXPECT_FALSE (ramp.isRamping());
    EXPECT_EQ (ramp.next(), 0.0f);
}

TEST (ScalarRampTest, FinishedRampReadsTargetButKeepsTheValueItReached)
{
    ScalarRamp ramp (0.0f);
    ramp.setTarget (0.6f);
    float last = 0.0f;

    for (int i = 0; i < 256; ++i)
        last = ramp.next();

    EXPECT_EQ (last, ramp.current);
    EXPECT_EQ (ramp.next(), 0.6f);
    EXPECT_NE (ramp.current, 0.6f) << "0.6 / 256 added 256 times misses 0.6; current is not snapped";
}

TEST (ScalarRampTest, SameTargetDoesNotRestartARunningRamp)
{
    ScalarRamp ramp (0.0f);
    ramp.setTarget (1.0f);
    ramp.next();
    // A marker value: setting the same target writes length back to 256 yet leaves the countdown
    // running.
    ramp.length = 7;

    ramp.setTarget (1.0f);
    EXPECT_EQ (ramp.countdown, 255);
    EXPECT_EQ (ramp.length, 256);

    ramp.setTarget (0.5f);
    EXPECT_EQ (ramp.countdown, 256) << "a new target restarts from the value reached";
    EXPECT_EQ (ramp.step, (0.5f - 0.00390625f) * 0.00390625f);
}
