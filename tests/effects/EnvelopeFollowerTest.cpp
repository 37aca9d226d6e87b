/*
 * Checks how the envelope follower turns a time into a smoothing coefficient, 1 - exp (-1 / (rate
 * * seconds)), and how it rebuilds its coefficients when the rate changes. The follower stores its
 * times in seconds, which makes that rebuild possible.
 */
#include "effects/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (EnvelopeFollowerTest, CoefficientIsOneForZeroTimeAndFollowsTheExponentialOtherwise)
{
    struct Case
    {
        int sampleRate;
        float seconds;
        float coefficient;
        const char* why;
    };

    const Case cases[] = {
        { 44100, 0.0f, 1.0f, "zero time jumps in one sample" },
        { 44100,
          0.01f,
          static_cast<float> (1.0 - std::exp (static_cast<double> (-1.0f / (44100.0f * 0.01f)))),
          "10 ms" },
        { 96000,
          0.12016386f,
          static_cast<float> (1.0 - std::exp (static_cast<double> (-1.0f / (96000.0f * 0.12016386f)))),
          "a release time" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (EnvelopeFollower::coefficientFor (c.sampleRate, c.seconds), c.coefficient);
    }

    // A check independent of the formula's spelling: 10 ms is 441 samples, and 1 - exp (-1 / 441)
    // = 0.0022650.
    EXPECT_NEAR (EnvelopeFollower::coefficientFor (44100, 0.01f), 0.0022650f, 1e-7f);
}

TEST (EnvelopeFollowerTest, SampleRateChangeRecomputesBothCoefficientsFromTheStoredTimes)
{
    EnvelopeFollower follower;
    follower.setAttack (44100, 0.005f);
    follower.setRelease (44100, 0.1f);
    // Set by hand, so that a rate change that cleared the envelope would be noticed.
    follower.state = 3.0f;

    follower.setSampleRate (96000);

    EXPECT_EQ (follower.attackSeconds, 0.005f);
    EXPECT_EQ (follower.attackCoefficient, EnvelopeFollower::coefficientFor (96000, 0.005f));
    EXPECT_EQ (follower.releaseCoefficient, EnvelopeFollower::coefficientFor (96000, 0.1f));
    EXPECT_EQ (follower.state, 3.0f) << "a rate change keeps the envelope";

    follower.reset();
    EXPECT_EQ (follower.state, 0.0f);
}
