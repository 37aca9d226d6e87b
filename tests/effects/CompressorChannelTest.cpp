/*
 * Tests a stereo compressor channel, from turning seconds into sample counts to the audio that
 * comes out. A helper builds a configured channel from a few defaults, and the tests then read its
 * delays, detector and limiter or feed it one stereo sample at a time. Audio is delayed by the
 * whole window, and the detector's input by the window less the look-ahead. The channel keeps
 * state between samples, so each loop has to run in order on a fresh channel.
 */
#include "effects/CompressorChannel.h"
#include "support/CompressorTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace
{
// Holds the setup arguments that the tests vary; makeChannel fixes the rest. With both times at 0
// the channel adds no delay, so a result can be read from the same call that fed the sample.
struct ChannelSettings
{
    int sampleRate = 44100;
    float windowSeconds = 0.0f;
    float lookAheadSeconds = 0.0f;
    float ratio = 4.0f;
    float thresholdDb = -20.0f;
    float attackSeconds = 0.001f;
    float releaseSeconds = 0.05f;
};

ChannelPtr makeChannel (const ChannelSettings& s)
{
    ChannelPtr channel (CompressorChannel::create());

    if (channel != nullptr)
        channel->setup (s.sampleRate,
                        s.windowSeconds,
                        s.lookAheadSeconds,
                        20.0f,
                        s.ratio,
                        s.thresholdDb,
                        6.0f,
                        s.attackSeconds,
                        s.releaseSeconds,
                        0.0f,
                        3.0f);

    return channel;
}

float quietSignal (int i)
{
    // The peak of 0.001 is -60 dB, far under the -23 dB where the default threshold of -20 and the
    // knee of 6 start to act.
    return 0.001f * std::sin (0.3f * static_cast<float> (i));
}
} // namespace

TEST (CompressorChannelTest, SecondsBecomeSampleCountsRoundedUpAndClamped)
{
    struct Case
    {
        int result;
        int expected;
        const char* why;
    };

    const Case cases[] = {
        { windowToSamples (44100, 0.02f), 882, "a 20 ms window" },
        { windowToSamples (1000000, 0.02f), 9999, "windows clamp to the delay lines' reach" },
        { windowToSamples (44100, -1.0f), 0, "negative times are no delay" },
        { windowToSamples (44100, std::nanf ("")), 0, "NaN is no delay" },
        { lookAheadToSamples (44100, 882, 0.0092f), 406, "ceil of 405.72" },
        { lookAheadToSamples (44100, 300, 0.0092f), 300, "look-ahead clamps to the window" },
        { secondsToSamples (44100, 1.0f), 44100, "no clamp" },
        { secondsToSamples (44100, 1.0e30f), INT_MAX, "saturates instead of overflowing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (c.result, c.expected);
    }
}

TEST (CompressorChannelTest, SetupPlacesTheWindowAndLookAheadDelays)
{
    ChannelSettings settings;
    settings.windowSeconds = 0.02f;
    settings.lookAheadSeconds = 0.0092f;
    auto channel = makeChannel (settings);
    ASSERT_NE (channel, nullptr);

    EXPECT_EQ (channel->disabled, 0);
    EXPECT_EQ (channel->windowSamples, 882);
    EXPECT_EQ (channel->lookAheadSamples, 406);
    // The detector waits 882 - 406 = 476 samples, so it hears a sample 406 samples before the
    // delayed audio carries it out.
    EXPECT_EQ (channel->detectorDelay->delay, 476);
    EXPECT_EQ (channel->leftDelay->delay, 882);
    EXPECT_EQ (channel->rightDelay->delay, 882);
    EXPECT_EQ (channel->limiter->thresholdDb, 0.0f);
    // The largest finite float as a ratio makes the curve above the threshold practically flat,
    // which is what limits the output.
    EXPECT_EQ (channel->limiter->ratio, 3.4028235e38f);
    EXPECT_EQ (channel->limiter->kneeDb, 3.0f);

    // A new rate must recompute the delays from the stored seconds: the window's 20000 samples
    // clamp to 9999, the look-ahead's 9200 still fit, and 799 remain for the detector.
    channel->setSampleRate (1000000);
    EXPECT_EQ (channel->windowSamples, 9999);
    EXPECT_EQ (channel->lookAheadSamples, 9200);
    EXPECT_EQ (channel->detectorDelay->delay, 799);
    EXPECT_EQ (channel->leftDelay->delay, 9999);
    EXPECT_EQ (channel->detector->sampleRate, 1000000);
}

TEST (CompressorChannelTest, CreatedChannelIsDisabledUntilSetup)
{
    ChannelPtr channel (CompressorChannel::create());
    ASSERT_NE (channel, nullptr);
    EXPECT_EQ (channel->disabled, 1);

    CompressorChannel::destroy (nullptr);
}

TEST (CompressorChannelTest, QuietAudioIsDelayedByTheWindowAndGetsTheMakeUpGain)
{
    ChannelSettings settings;
    settings.windowSeconds = 0.001f; // 45 samples at 44100 Hz
    settings.lookAheadSeconds = 0.001f;
    auto channel = makeChannel (settings);
    const int window = channel->windowSamples;
    ASSERT_EQ (window, 45);

    // Far below the threshold and its knee no reduction happens: the gain is the automatic make-up alone.
    const float makeUpDb = CompressorDetector::automaticMakeUpDb (4.0f, -20.0f);
    EXPECT_EQ (makeUpDb, 7.5f);
    // The loop compares exact floats, so this has to round as the channel does: a float quotient,
    // pow in double, then back to float.
    const auto gain = static_cast<float> (std::pow (10.0, static_cast<double> (makeUpDb / 20.0f)));

    for (int i = 0; i < 400; ++i)
    {
        float left = quietSignal (i);
        float right = -quietSignal (i);
        channel->processStereo (left, right, left, right);

        // The delay lines start out silent, so outputs 0 to 44 are exactly 0 and output 45 is
        // input 0 times the gain.
        const float expected = i >= window ? quietSignal (i - window) * gain : 0.0f;
        ASSERT_EQ (left, expected) << "sample " << i;
        ASSERT_EQ (right, -expected) << "sample " << i;
    }
}

TEST (CompressorChannelTest, LoudAudioIsHeldNearZeroDecibelsByTheLimiter)
{
    ChannelSettings settings;
    settings.ratio = 1.0f; // no compression and no make-up: only the limiter acts
    settings.thresholdDb = 0.0f;
    auto channel = makeChannel (settings);
    EXPECT_EQ (channel->detector->makeUpDb, 0.0f);

    // This is about 1.995, or 6 dB, which the limiter must bring down to about 1. The right side,
    // near -6 dB, lies below the limiter's knee, which starts at -1.5 dB.
    const float plusSixDb = static_cast<float> (std::pow (10.0, 0.3));
    float left = plusSixDb;
    float right = 0.5f;
    channel->processStereo (left, right, left, right);

    EXPECT_NEAR (left, 1.0f, 1e-5f);
    EXPECT_EQ (right, 0.5f) << "the sides are limited independently";
}

TEST (CompressorChannelTest, LookAheadLetsTheDetectorReactBeforeTheAudioArrives)
{
    // Quiet, then a loud step. With look-ahead equal to the window the detector has been attacking for a
    // whole window when the loud audio comes out; without look-ahead it has only just started.
    auto gainWhenTheStepComesOut = [] (float lookAheadSeconds)
    {
        ChannelSettings settings;
        settings.windowSeconds = 0.002f; // 89 samples
        settings.lookAheadSeconds = lookAheadSeconds;
        settings.thresholdDb = -40.0f;
        auto channel = makeChannel (settings);
        const int window = channel->windowSamples;

        for (int i = 0;; ++i)
        {
            const float x = i < window ? 0.001f : 0.5f;
            float left = x, right = x;
            channel->processStereo (left, right, left, right);

            // The step enters at sample 89 and leaves the delay at sample 178. By then the
            // detector has heard 90 loud samples with full look-ahead, but only this one without
            // it.
            if (i == 2 * window)
                return left / 0.5f;
        }
    };

    const float withLookAhead = gainWhenTheStepComesOut (0.002f);
    const float withoutLookAhead = gainWhenTheStepComesOut (0.0f);
    EXPECT_LT (withLookAhead, 0.5f * withoutLookAhead);
}
