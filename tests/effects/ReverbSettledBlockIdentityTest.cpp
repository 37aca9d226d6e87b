/*
 * Builds two reverbs alike except for skipSettledBlocks, feeds both the same stereo blocks and has
 * processSameBits compare them block by block. Each case lets the first impulse die away for
 * almost five seconds, then applies one setting change to both engines at the same block boundary
 * and goes on with two more impulses. The settledReverbBlocks counter is read around the change,
 * because equal output proves nothing about skipping unless blocks were skipped both before and
 * after it.
 */
#include "effects/ReverbEngine.h"
#include "effects/RoomPreset.h"
#include "storage/BinaryData.h"
#include "support/FloatBits.h"
#include "support/ReverbTesting.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

// The reverb skipping settled blocks against the same reverb running every sample, through single impulses,
// long silences and setting changes that arrive while it skips: the outputs must agree to the bit.
namespace
{
constexpr float fs = 48000.0f;

// The two engines of a pair must differ in the skip flag alone, so everything else is set here in
// one order. The decay target comes last, so the case's value stands whatever loadRoom sets.
std::unique_ptr<ReverbEngine> makeReverb (int room, float decaySeconds, bool skips)
{
    auto engine = std::make_unique<ReverbEngine> (0.01f, 1.3f, 0.8f, 0.7f, 0.2f);
    engine->skipSettledBlocks = skips;
    engine->setSampleRate (fs);
    loadRoom (*engine, room);
    engine->decaySeconds.setTarget (decaySeconds);
    return engine;
}

struct Case
{
    int room;
    float decaySeconds;
    int blockSize; // 0: random sizes up to 2000
    // Runs once for each engine, so it must act on its argument alone and do the same both times.
    std::function<void (ReverbEngine&)> changeWhileSettled;
    const char* why;
};

TEST (ReverbSettledBlockIdentityTest, SkippingSettledBlocksChangesNoBitOfTheOutput)
{
    // The processor runs the reverb with denormals flushed; so does this.
    juce::ScopedNoDenormals noDenormals;

    const Case cases[] = {
        { 2, 0.3f, 512, [] (ReverbEngine& e) { e.decaySeconds.setTarget (0.6f); }, "a decay ramp starts" },
        { 0, 0.2f, 64, [] (ReverbEngine& e) { e.spread.setTarget (0.1f); }, "a spread ramp starts" },
        { 1, 0.25f, 0, [] (ReverbEngine& e) { loadRoom (e, 2); }, "another room: type, equalisers, pre-delay" },
        { 5, 0.2f, 333, [] (ReverbEngine& e) { e.modulationDepth.setTarget (1.0f); }, "the modulation deepens" },
        { 3, 0.3f, 2, [] (ReverbEngine& e) { e.postEqGainDb.requested = 6.0f; }, "two-sample blocks, a post gain" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        auto skipping = makeReverb (c.room, c.decaySeconds, true);
        auto full = makeReverb (c.room, c.decaySeconds, false);
        // Seeded anew for each case, so the random block sizes are the same on every run.
        std::mt19937 random (5);

        const auto totalSamples = (int) (12.0f * fs);
        const int changeAt = (int) (5.0f * fs);

        // One-sample impulses: at the start, in the skipping silence just after the change, and later on.
        const int impulsesAt[] = { 0, changeAt + 977, (int) (9.0f * fs) + 13 };
        std::vector<float> a[2], b[2];
        bool hasChanged = false;
        juce::int64 skippedBeforeChange = 0;

        for (int position = 0; position < totalSamples;)
        {
            // The last block is cut to end exactly at totalSamples: with blocks of 333, 1729 full
            // ones reach 575757 and the last has 243 samples.
            const auto n =
                juce::jmin (totalSamples - position, c.blockSize > 0 ? c.blockSize : 1 + (int) (random() % 2000u));

            // True once, for the block that holds sample changeAt, and the change lands before
            // that block is processed. With blocks of 512 this is the one starting at 239616, so
            // the second impulse at 240977 follows 1361 samples later.
            if (! hasChanged && position + n > changeAt)
            {
                hasChanged = true;
                skippedBeforeChange = skipping->settledReverbBlocks;
                c.changeWhileSettled (*skipping);
                c.changeWhileSettled (*full);
            }

            for (int ch = 0; ch < 2; ++ch)
            {
                a[ch].assign ((size_t) n, 0.0f);
                b[ch].assign ((size_t) n, 0.0f);
            }

            for (const auto at : impulsesAt)
            {
                // The impulse goes in at its offset inside the block, and the half-open range
                // gives it to exactly one block whatever the sizes.
                if (at >= position && at < position + n)
                {
                    a[0][(size_t) (at - position)] = b[0][(size_t) (at - position)] = 0.5f;
                    a[1][(size_t) (at - position)] = b[1][(size_t) (at - position)] = -0.25f;
                }
            }

            ASSERT_TRUE (processSameBits (*skipping, *full, a, b, n, position));

            position += n;
        }

        EXPECT_GT (skippedBeforeChange, 0) << "the reverb settled before the change";
        EXPECT_GT (skipping->settledReverbBlocks, skippedBeforeChange) << "and again after it";
        // The control: had this engine skipped too, the comparison would be between two skipping
        // reverbs.
        EXPECT_EQ (full->settledReverbBlocks, 0);
    }
}
} // namespace
