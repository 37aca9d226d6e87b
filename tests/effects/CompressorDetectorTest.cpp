/*
 * Tests the detector's path from level to gain: the reduction that ratio, threshold and knee give,
 * its square smoothed by the envelope, and the make-up added to the result. The envelope tests
 * bypass the sidechain stage so that the level is known exactly. The envelope state carries over
 * from one process call to the next, so the order of the calls matters.
 */
#include "effects/CompressorDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
struct DetectorDeleter
{
    void operator() (CompressorDetector* detector) const { CompressorDetector::destroy (detector); }
};

using DetectorPtr = std::unique_ptr<CompressorDetector, DetectorDeleter>;
} // namespace

TEST (CompressorDetectorTest, AutomaticMakeUpIsHalfTheReductionAtZeroDecibels)
{
    struct Case
    {
        float ratio;
        float thresholdDb;
        float makeUpDb;
        const char* why;
    };

    const Case cases[] = {
        { 4.0f, -20.0f, 7.5f, "the worked example" },
        { 4.0f, 0.0f, 0.0f, "a 0 dB threshold needs no make-up" },
        { 1.0f, -30.0f, 0.0f, "ratio 1 compresses nothing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (CompressorDetector::automaticMakeUpDb (c.ratio, c.thresholdDb), c.makeUpDb);
    }
}

TEST (CompressorDetectorTest, SetupOverridesTheMakeUpArgumentAndFollowsLaterChanges)
{
    DetectorPtr detector (CompressorDetector::create());
    ASSERT_NE (detector, nullptr);
    // The last argument, 99 dB of make-up, gives way to the automatic value, and the requested
    // sidechain frequency of 10 ends up as 20.
    detector->setup (44100, 10.0f, 4.0f, -20.0f, 6.0f, 0.01f, 0.1f, 99.0f);

    EXPECT_EQ (detector->autoMakeUp, 1);
    EXPECT_EQ (detector->sidechainEnabled, 1);
    EXPECT_EQ (detector->sidechain->frequency, 20.0f);
    EXPECT_EQ (detector->makeUpDb, 7.5f);

    // Each change recomputes the make-up as half the reduction at 0 dB: 40 * (1 - 1/4) / 2 = 15,
    // then 0 once the ratio is 1.
    detector->setThreshold (-40.0f);
    EXPECT_EQ (detector->makeUpDb, 15.0f);
    detector->setRatio (1.0f);
    EXPECT_EQ (detector->makeUpDb, 0.0f);

    detector->setMakeUpDb (3.0f);
    EXPECT_EQ (detector->makeUpDb, 3.0f);
    EXPECT_EQ (detector->autoMakeUp, 1) << "a fixed make-up does not switch the automatic one off";
}

TEST (CompressorDetectorTest, ZeroAttackJumpsToTheSquaredReductionInOneSample)
{
    DetectorPtr detector (CompressorDetector::create());
    detector->setup (44100, 20.0f, 4.0f, -20.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    detector->sidechainEnabled = 0; // hear the level directly
    // Setup has already computed 7.5 dB of make-up, and clearing autoMakeUp alone would leave that
    // in the gain.
    detector->setMakeUpDb (0.0f);
    detector->autoMakeUp = 0;

    EXPECT_EQ (detector->envelope->attackCoefficient, 1.0f);

    // 0 dB: reduction -15 dB, so the envelope holds 225 and the gain is -15 dB.
    const float gain = detector->process (1.0f);
    EXPECT_EQ (detector->envelope->state, 225.0f);
    EXPECT_EQ (gain, static_cast<float> (std::pow (10.0, static_cast<double> (-15.0f / 20.0f))));

    // Release time 0 as well: silence recovers at once.
    EXPECT_EQ (detector->process (0.0f), 1.0f);
    EXPECT_EQ (detector->envelope->state, 0.0f);
}

TEST (CompressorDetectorTest, EnvelopeAttacksWhileTheReductionDeepensAndReleasesAfterwards)
{
    DetectorPtr detector (CompressorDetector::create());
    detector->setup (44100, 20.0f, 4.0f, -20.0f, 10.0f, 0.001f, 0.1f, 0.0f);
    detector->sidechainEnabled = 0;

    float state = 0.0f;
    const float attack = detector->envelope->attackCoefficient;
    const float release = detector->envelope->releaseCoefficient;
    // The coefficients must differ, or the checks below could not tell which of them was used.
    ASSERT_GT (attack, release);

    detector->process (1.0f);
    EXPECT_EQ (detector->envelope->state, (1.0f - attack) * state + 225.0f * attack);
    state = detector->envelope->state;

    // Silence lies below the knee, so the target is 0 and only the decayed old state remains.
    detector->process (0.0f);
    EXPECT_EQ (detector->envelope->state, (1.0f - release) * state);

    detector->reset();
    EXPECT_EQ (detector->envelope->state, 0.0f);
}
