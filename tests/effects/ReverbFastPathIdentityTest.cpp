/*
 * Runs two engines in lockstep, one with the fast paths and one without, and compares their output
 * after each block. Every case builds a fresh pair, writes one generated signal into both inputs
 * and makes the same setting change on both at the same block start. The engines keep their state
 * from block to block, so a difference inside a delay line can still surface later in the stream.
 * The random generators have fixed seeds, which makes a failure repeatable.
 */
#include "effects/ReverbEngine.h"
#include "effects/RoomPreset.h"
#include "storage/BinaryData.h"
#include "support/FloatBits.h"
#include "support/ReverbTesting.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

// The reverb as shipped against the same reverb with its fast paths switched off (every line run sample by
// sample, in the order the stages are written), through loud, quiet, silent, subnormal and extreme input,
// odd block sizes, several rates and setting changes mid-stream: the outputs must agree to the bit.
namespace
{
// The two engines of a pair must differ in nothing but the flag. The room and decay are set after
// preparation, so the stream opens with settings still to be taken over.
std::unique_ptr<ReverbEngine> makeReverb (int room, float sampleRate, bool isFast)
{
    auto engine = std::make_unique<ReverbEngine> (0.01f, 1.3f, 0.8f, 0.7f, 0.2f);
    engine->runsLinesInPasses = isFast;
    engine->setSampleRate (sampleRate);
    loadRoom (*engine, room);
    engine->decaySeconds.setTarget (1.5f);
    return engine;
}

// What the send carries in each 0.4 s, in turn: long enough silences for every line to fill with zeros, and
// extreme values last, as they may leave the tank infinite.
enum class Send
{
    loud,
    quiet,
    silence,
    subnormal,
    impulses,
    negativeZero,
    extreme
};

// Eleven stretches make 4.4 seconds. Negative zero has plain silence on both sides, so the lines
// pass from one zero to the other and back.
constexpr Send sends[] = { Send::loud,     Send::quiet,   Send::silence,      Send::subnormal,
                           Send::impulses, Send::silence, Send::negativeZero, Send::silence,
                           Send::loud,     Send::silence, Send::extreme };

constexpr float secondsPerSend = 0.4f;

float sendSample (int position, float sampleRate, std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    // At 48 kHz a stretch is 19200 samples, so position 20000 falls into the second, quiet one.
    // The upper limit keeps rounding at the very end from indexing past the table.
    const auto segment =
        juce::jmin ((int) std::size (sends) - 1, (int) ((float) position / (secondsPerSend * sampleRate)));

    switch (sends[segment])
    {
        case Send::loud:
            return unit (random);
        case Send::quiet:
            return 1.0e-3f * unit (random);
        case Send::silence:
            return 0.0f;
        case Send::subnormal:
            // Below the smallest normal float, about 1.18e-38, so these samples are subnormal.
            return 1.0e-39f * unit (random);
        case Send::impulses:
            // Counts from the start of the stream, not of the block, so the spacing is the same
            // for any block size.
            return position % 1000 == 0 ? 0.7f : 0.0f;
        case Send::negativeZero:
            // Equal to 0.0f in a comparison but different in its bits, which would expose a
            // shortcut that treats both zeros as one.
            return -0.0f;
        case Send::extreme:
            return 1.0e30f * unit (random);
    }

    return 0.0f;
}

struct Case
{
    int room;
    float sampleRate;
    int blockSize; // 0: random sizes up to 1500
    bool flushesDenormals;
    std::function<void (ReverbEngine&)> changeMidStream;
    const char* why;
};

TEST (ReverbFastPathIdentityTest, FastPathsChangeNoBitOfTheOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    const Case cases[] = {
        { 0, 48000.0f, 512, true, [] (ReverbEngine& e) { e.decaySeconds.setTarget (4.0f); }, "a decay ramp" },
        { 1, 44100.0f, 1, false, [] (ReverbEngine& e) { e.dampingHz.setTarget (2000.0f); }, "one-sample blocks" },
        { 2,
          96000.0f,
          333,
          true,
          [] (ReverbEngine& e)
          {
              e.modulationDepth.setTarget (1.0f);
              e.modulationRate.setTarget (3.0f);
          },
          "the modulation moves" },
        { 3, 22050.0f, 0, false, [] (ReverbEngine& e) { loadRoom (e, 0); }, "another room and type" },
        { 1,
          48000.0f,
          256,
          true,
          [] (ReverbEngine& e) { e.modulationRate.setTarget (-3.0f); },
          "a negative rate: the LFOs run backwards through the table's start" },
        { 2,
          44100.0f,
          200,
          false,
          [] (ReverbEngine& e) { e.modulationRate.setTarget (30000.0f); },
          "a rate beyond half the table per sample" },
        { 5, 48000.0f, 127, true, [nan] (ReverbEngine& e) { e.postEqGainDb.requested = nan; }, "a NaN request" },
        { 2,
          8000.0f,
          64,
          true,
          [] (ReverbEngine& e) { e.preDelayMs.setTarget (50.0f); },
          "a pre-delay crossfading through a line of +0 and on into sound" },
        { 4,
          32000.0f,
          1500,
          false,
          [] (ReverbEngine& e)
          {
              e.spread.setTarget (0.1f);
              e.preEqFrequency.requested = 300.0f;
              e.preDelayMs.setTarget (120.0f);
          },
          "spread, pre equaliser and pre-delay" },
    };

    // With the pre equaliser bypassed, silence reaches the early lines as +0 and fills them.
    for (const bool bypassesPreEq : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.why);
            SCOPED_TRACE (bypassesPreEq ? "pre equaliser bypassed" : "pre equaliser on");
            // Held in an optional so that flushing is switched on only for cases that ask for it,
            // and lasts until the end of the iteration, when the destructor restores the previous
            // mode.
            std::optional<juce::ScopedNoDenormals> noDenormals;

            if (c.flushesDenormals)
                noDenormals.emplace();

            auto fast = makeReverb (c.room, c.sampleRate, true);
            auto plain = makeReverb (c.room, c.sampleRate, false);

            for (auto* engine : { fast.get(), plain.get() })
                engine->preEqBypass = bypassesPreEq ? 1 : engine->preEqBypass;
            // Separate generators keep the random block sizes from disturbing the signal: the
            // samples depend on position alone, however the stream is cut.
            std::mt19937 sizes (3), signal (11);

            const auto totalSamples = (int) ((float) std::size (sends) * secondsPerSend * c.sampleRate);
            // 1.1 seconds lies in the third stretch, so the change arrives during silence and its
            // effect carries on into the sound that follows.
            const int changeAt = (int) (1.1f * c.sampleRate);
            bool hasChanged = false;
            std::vector<float> a[2], b[2];

            for (int position = 0; position < totalSamples;)
            {
                const auto n =
                    juce::jmin (totalSamples - position, c.blockSize > 0 ? c.blockSize : 1 + (int) (sizes() % 1500u));

                // The change is made before the block that reaches past changeAt. At 48 kHz with
                // blocks of 512 that is the block starting at 52736, for a changeAt of 52800.
                if (! hasChanged && position + n > changeAt)
                {
                    hasChanged = true;
                    c.changeMidStream (*fast);
                    c.changeMidStream (*plain);
                }

                for (int ch = 0; ch < 2; ++ch)
                {
                    a[ch].resize ((size_t) n);
                    b[ch].resize ((size_t) n);

                    // One draw fills both inputs. A second call for the other engine would advance
                    // the generator and give it a different signal.
                    for (int i = 0; i < n; ++i)
                        a[ch][(size_t) i] = b[ch][(size_t) i] = sendSample (position + i, c.sampleRate, signal);
                }

                // Stops at the first differing block, since both states would have drifted apart
                // from there on.
                ASSERT_TRUE (processSameBits (*fast, *plain, a, b, n, position));

                position += n;
            }
        }
}
} // namespace
