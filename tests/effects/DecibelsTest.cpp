/*
 * Checks gainToDecibels, which returns -100 for gains up to 0.00001, including zero and negative
 * ones, and decibelsToGain, its inverse above that floor.
 */
#include "effects/Decibels.h"

#include <gtest/gtest.h>

TEST (DecibelsTest, ScalarDecibelConversionsFloorSilenceAtMinusOneHundred)
{
    struct Case
    {
        float gain;
        float expectedDb;
        const char* why;
    };

    const Case cases[] = {
        { 0.00001f, -100.0f, "the floor itself is included" },
        { 0.0f, -100.0f, "silence never reaches the logarithm" },
        { -1.0f, -100.0f, "negative gains are floored too" },
        { 1.0f, 0.0f, "unity is 0 dB" },
        { 10.0f, 20.0f, "a decade is 20 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (gainToDecibels (c.gain), c.expectedDb);
    }

    // Converting back does not restore silence: -100 dB gives a gain of 0.00001, not 0.
    EXPECT_EQ (decibelsToGain (0.0f), 1.0f);
    EXPECT_NEAR (decibelsToGain (20.0f), 10.0f, 1e-5f);
    EXPECT_NEAR (decibelsToGain (-100.0f), 0.00001f, 1e-10f);
}
