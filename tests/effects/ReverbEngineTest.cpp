/*
 * Drives the reverb engine through room loading, block processing and refused input, and judges it
 * by its settings and by the sound it returns. A setting travels in two steps: a load or a test
 * writes a target or a request, and a later process call takes it over at a block start, so tests
 * that look at the effect run audio first. Sound needs setSampleRate to have succeeded; the
 * fixture does that and then runs silence until the engine has settled. Tail lengths are measured
 * from impulse responses.
 */
#include "effects/ReverbEngine.h"
#include "effects/RoomPreset.h"
#include "storage/BinaryData.h"
#include "support/AllocationCounter.h"
#include "support/ReverbTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float fs = 48000.0f;

// Two channels of equal length that start as zeros, so a fresh buffer is silence.
struct StereoBuffer
{
    explicit StereoBuffer (int numSamples) : left ((size_t) numSamples), right ((size_t) numSamples) {}

    // The pointers are refreshed on each call because the buffer is returned by value elsewhere,
    // and pointers stored earlier could then refer to another object's samples.
    float* const* channels()
    {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }

    std::vector<float> left, right;
    float* pointers[2] {};
};

/** Renders an impulse followed by silence; returns left and right. */
StereoBuffer renderImpulse (ReverbEngine& engine, int numSamples, int blockSize = 512)
{
    StereoBuffer out (numSamples);
    // Needs at least one sample. The engine works in place, so this buffer is the input and
    // becomes the output.
    out.left[0] = out.right[0] = 1.0f;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        float* block[2] = { out.left.data() + start, out.right.data() + start };
        // The last block is cut to what remains: 110250 samples end with a block of 170.
        engine.process (block, std::min (blockSize, numSamples - start));
    }

    return out;
}

// Runs whole blocks of 512, so the length is rounded up: 48000 becomes 94 blocks, or 48128
// samples.
void runSilence (ReverbEngine& engine, int numSamples)
{
    StereoBuffer silence (512);

    for (int done = 0; done < numSamples; done += 512)
    {
        // Process overwrites the buffer with its output, so it is cleared each time round;
        // otherwise the tail would be fed back in as new input.
        std::fill (silence.left.begin(), silence.left.end(), 0.0f);
        std::fill (silence.right.begin(), silence.right.end(), 0.0f);
        engine.process (silence.channels(), 512);
    }
}

/** Decay time from the backward-integrated energy of both channels, fitted between -5 and -35 dB. */
float measureRt60 (const StereoBuffer& out, float sampleRate = fs)
{
    // The extra last element is the zero from which the backward sum starts. Afterwards tail[i] is
    // the energy from sample i to the end, and tail[0] is the total.
    std::vector<double> tail (out.left.size() + 1, 0.0);

    for (size_t i = out.left.size(); i-- > 0;)
        tail[i] = tail[i + 1] + (double) out.left[i] * out.left[i] + (double) out.right[i] * out.right[i];

    int at5 = -1, at35 = -1;

    for (size_t i = 0; i < out.left.size(); ++i)
    {
        // The small addend keeps the logarithm finite where no energy is left, giving -300 dB. For
        // a fully silent buffer the ratio is 0/0, a NaN that fails both comparisons, so the
        // function ends up returning -1.
        const double db = 10.0 * std::log10 (tail[i] / tail[0] + 1.0e-30);
        // The index is stored once, at the first crossing, since the remaining energy can only
        // fall from there.
        if (at5 < 0 && db <= -5.0)
            at5 = (int) i;
        if (at35 < 0 && db <= -35.0)
            at35 = (int) i;
    }

    if (at5 < 0 || at35 < 0)
        return -1.0f;

    // The stretch covers 30 dB, so doubling it gives the time for 60 dB. Crossings 24000 samples
    // apart at 48 kHz give 2 * 24000 / 48000 = 1 second.
    return 2.0f * (float) (at35 - at5) / sampleRate;
}

/** An engine prepared at 48 kHz whose settings are written directly, ramps already at their targets. */
class ReverbEngineTest : public ::testing::Test
{
protected:
    // The room and decay are set before preparation, and the silence then lets the crossfade that
    // preparation starts run out. Its 8192 samples last about 171 ms. A failed assertion here
    // keeps the test body from running.
    void SetUp() override
    {
        loadRoom (engine, 0);
        engine.decaySeconds.setTarget (2.0f);
        ASSERT_TRUE (engine.setSampleRate (fs));
        runSilence (engine, 8192);
    }

    /** Sets a ramp's value at once and lets the engine apply it. */
    void snap (LinearRamp& ramp, float value)
    {
        ramp.setTarget (value);
        runSilence (engine, 512);
    }

    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
};
} // namespace

TEST (ReverbRoomLoadingTest, BuiltInRoomsMapToTheirSettings)
{
    // Marks a column that is not checked for a room. NaN is unequal even to itself, so the marker
    // has to be found with isnan.
    const float none = std::nanf ("");

    struct Case
    {
        int room;
        int type;
        float preDelayMs;
        int preMode;
        float preFrequency, preQ, preGainDb;
        int postMode;
        float postFrequency, postQ, postGainDb;
        float dampingHz;
        const char* why;
    };

    const Case cases[] = {
        { 0, 1, 3.333f, 3, 718.5f, 0.7282f, 2.708f, 3, 3670.2f, 1.0423f, -2.462f, 15361.0f, "normal" },
        { 1, 2, 13.31f, 3, 2069.6f, 0.7282f, -4.677f, 2, 415.66f, 1.0423f, 4.103f, 10342.0f, "dark" },
        { 2, 0, 3.333f, 3, none, none, none, 2, none, none, none, 20000.0f, "bright" },
        { 3, 0, none, 1, 156.41f, none, -11.077f, 3, none, none, none, none, "cold" },
        { 4, 0, none, 2, 241.8f, none, -4.103f, 2, none, none, none, none, "warm" },
        { 5, 0, 1.5f, 3, 83.95f, 3.304f, 4.349f, 2, none, none, none, 8204.0f, "boomy" },
    };

    const auto expectNear = [] (float got, float expected)
    {
        if (! std::isnan (expected))
        {
            // The tolerance is 0.1 percent of the expected value, about 15 Hz for 15361. It takes
            // the absolute value because several gains are negative, and a negative tolerance
            // could not be met.
            EXPECT_NEAR (got, expected, std::abs (expected) * 1.0e-3f);
        }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A fresh engine for each room, so that a setting left by the previous room cannot satisfy
        // a check.
        ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
        loadRoom (engine, c.room);

        // No block has been processed yet, so the loaded values are looked for in the requests and
        // ramp targets, not in what the engine has applied.
        EXPECT_EQ (engine.reverbType.requested, c.type);
        expectNear (engine.preDelayMs.target, c.preDelayMs);
        EXPECT_EQ (engine.preEqMode.requested, c.preMode);
        expectNear (engine.preEqFrequency.requested, c.preFrequency);
        expectNear (engine.preEqQ.requested, c.preQ);
        expectNear (engine.preEqGainDb.requested, c.preGainDb);
        EXPECT_EQ (engine.postEqMode.requested, c.postMode);
        expectNear (engine.postEqFrequency.requested, c.postFrequency);
        expectNear (engine.postEqQ.requested, c.postQ);
        expectNear (engine.postEqGainDb.requested, c.postGainDb);
        expectNear (engine.dampingHz.target, c.dampingHz);
        EXPECT_EQ (engine.preEqBypass, 0);
        EXPECT_EQ (engine.postEqBypass, 0);
        EXPECT_EQ (engine.decaySeconds.target, 1.3f) << "the decay comes from the processor, not the room";
    }

    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    loadRoom (engine, 0);
    EXPECT_NEAR (engine.diffusion.target, 0.8325f, 1.0e-4f);
    EXPECT_NEAR (engine.spread.target, 0.8684f, 1.0e-4f);
    EXPECT_NEAR (engine.modulationRate.target, 0.2198f, 1.0e-4f);
    EXPECT_NEAR (engine.modulationDepth.target, 0.3004f, 1.0e-4f);
    EXPECT_NEAR (engine.earlyLateMix.target, 0.6625f, 1.0e-4f);
}

TEST (ReverbRoomLoadingTest, RoundsModesTruncatesTypeAndKeepsDamagedValuesInRange)
{
    const float nan = std::nanf ("");

    struct Case
    {
        int row;
        float value;
        int expectedPreMode;
        int expectedType;
        unsigned char expectedBypass;
        const char* why;
    };

    // The mode row spans 0 to 4 and the type row 0 to 2, so 0.625 stands for 2.5 and 0.99 for
    // 1.98. The 2.5 case tells ties-to-even from rounding halves up, which would give 3; the 1.5
    // case gives 2 either way. For 1.0e30 the range has to be enforced before the conversion,
    // because converting a float beyond int's range is undefined.
    const Case cases[] = {
        { 2, 0.625f, 2, 0, 0, "2.5 ties to even: 2" },
        { 2, 0.875f, 4, 0, 0, "3.5 ties to even: 4" },
        { 2, 0.375f, 2, 0, 0, "1.5 ties to even: 2" },
        { 2, 0.6f, 2, 0, 0, "2.4 rounds down" },
        { 17, 0.99f, 0, 1, 0, "1.98 truncates to 1" },
        { 17, 1.0f, 0, 2, 0, "the top type" },
        { 1, 0.5f, 0, 0, 0, "0.5 is not above 0.5: no bypass" },
        { 1, 0.50000006f, 0, 0, 1, "just above 0.5 bypasses" },
        { 2, 7.0f, 4, 0, 0, "a damaged mode stays in range" },
        { 17, 1.0e30f, 0, 2, 0, "a damaged type stays in range" },
        { 17, -3.0f, 0, 0, 0, "a negative type reads as 0" },
        { 2, nan, 0, 0, 0, "NaN reads as 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // The other values stay at zero and read as their rows' minimums, so each case can differ
        // from that baseline only through its one row.
        float values[RoomPreset::numValues] {};
        values[c.row] = c.value;

        ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
        // The second argument is a size in bytes, not a number of values.
        engine.loadRoomPreset (values, sizeof (values));
        EXPECT_EQ (engine.preEqMode.requested, c.expectedPreMode);
        EXPECT_EQ (engine.reverbType.requested, c.expectedType);
        EXPECT_EQ (engine.preEqBypass, c.expectedBypass);
    }
}

TEST (ReverbRoomLoadingTest, ShortPresetsFallBackToRowMinimums)
{
    int size = 0;
    const char* normal = BinaryData::getNamedResource ("normal_rmp", size);
    ASSERT_EQ (size, 108);

    ReverbEngine full { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f }, shortened { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    full.loadRoomPreset (normal, 108);
    // Dropping four bytes removes just the last of the 27 floats. The settings compared below must
    // match the full load, so a short preset is still read as far as it goes.
    shortened.loadRoomPreset (normal, 104);
    EXPECT_EQ (shortened.preDelayMs.target, full.preDelayMs.target);
    EXPECT_EQ (shortened.earlyLateMix.target, full.earlyLateMix.target);
    EXPECT_EQ (shortened.postEqGainDb.requested, full.postEqGainDb.requested);

    // A size of zero must stop the loader from reading whether or not the pointer is null, and
    // both cases must give the same minimums.
    for (const void* data : { static_cast<const void*> (normal), static_cast<const void*> (nullptr) })
    {
        ReverbEngine empty { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
        empty.loadRoomPreset (data, 0);
        EXPECT_EQ (empty.preDelayMs.target, 0.0f);
        EXPECT_EQ (empty.preEqMode.requested, 0);
        EXPECT_EQ (empty.postEqMode.requested, 0);
        EXPECT_EQ (empty.reverbType.requested, 0);
        EXPECT_EQ (empty.preEqFrequency.requested, 20.0f);
        EXPECT_EQ (empty.preEqQ.requested, 0.1f);
        EXPECT_EQ (empty.preEqGainDb.requested, -16.0f);
        EXPECT_EQ (empty.dampingHz.target, 20.0f);
        EXPECT_EQ (empty.modulationRate.target, 0.05f);
        EXPECT_EQ (empty.diffusion.target, 0.0f);
        EXPECT_EQ (empty.spread.target, 0.0f);
        EXPECT_EQ (empty.modulationDepth.target, 0.0f);
        EXPECT_EQ (empty.earlyLateMix.target, 0.0f);
    }
}

TEST_F (ReverbEngineTest, LoadingTheSameRoomAgainStartsNoRampAndKeepsTheTail)
{
    loadRoom (engine, 0);

    for (const auto* ramp : { &engine.preDelayMs,
                              &engine.dampingHz,
                              &engine.spread,
                              &engine.modulationRate,
                              &engine.modulationDepth,
                              &engine.diffusion,
                              &engine.earlyLateMix })
        EXPECT_FALSE (ramp->isRamping());

    EXPECT_FALSE (engine.reverbType.differs());
    EXPECT_FALSE (engine.preEqFrequency.differs());

    // Fills the delay lines with a tail, so that a needless clear on the reload could be noticed.
    auto first = renderImpulse (engine, 4096);
    loadRoom (engine, 0);
    auto next = renderImpulse (engine, 512);
    EXPECT_NE (next.left[300], 0.0f) << "an unchanged type does not clear the tail";
}

TEST_F (ReverbEngineTest, ATypeChangeCutsTheTailAtTheNextBlock)
{
    renderImpulse (engine, 4096);
    // Loading only records the request, here a change from type 1. The switch happens inside the
    // next process call, so currentType is checked after it.
    loadRoom (engine, 1); // type 2

    StereoBuffer silence (512);
    engine.process (silence.channels(), 512);
    EXPECT_EQ (engine.currentType, 2);

    // Everything was cleared at the block start; only the early path of the new room could sound, and its
    // input was silent.
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (silence.left[(size_t) i], 0.0f) << i;
        ASSERT_EQ (silence.right[(size_t) i], 0.0f) << i;
    }
}

TEST_F (ReverbEngineTest, EmptyBlockStillRunsTheBlockStep)
{
    engine.reverbType.requested = 0;
    engine.preEqMode.requested = 1;

    // Values that processing would be unlikely to leave alone, to show that a block of zero
    // samples touches no audio.
    float left = 7.0f, right = -7.0f;
    float* channels[2] = { &left, &right };
    // An empty block still counts as a success and returns 1, unlike the 0 from an engine that is
    // not prepared. Settings can therefore be applied without rendering a sample.
    EXPECT_EQ (engine.process (channels, 0), 1);

    EXPECT_EQ (engine.reverbType.applied, 0);
    EXPECT_EQ (engine.currentType, 0);
    EXPECT_EQ (engine.preEqMode.applied, 1);
    EXPECT_EQ (engine.preEq.mode, 1);
    EXPECT_EQ (left, 7.0f);
    EXPECT_EQ (right, -7.0f);
}

TEST_F (ReverbEngineTest, ARefusedTypeChangesNothing)
{
    const int before = engine.currentType;

    // One past the top type, one below the bottom, and one far outside the range.
    for (int type : { 3, -1, 1000 })
    {
        SCOPED_TRACE (type);
        engine.reverbType.requested = type;
        // Renders two blocks of 512, so the refusal has to hold at more than one block start and
        // the sound has to stay finite.
        auto out = renderImpulse (engine, 1024);
        EXPECT_EQ (engine.currentType, before);
        EXPECT_TRUE (std::isfinite (out.left[1000]));
    }
}

TEST (ReverbEnginePreparationTest, StartsWithACrossfadeBetweenEqualPreDelays)
{
    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    // 5 ms at 48 kHz is 240 samples. Both slots are expected to hold it, so the opening crossfade
    // blends two equal delays.
    engine.preDelayMs.snapTo (5.0f);
    ASSERT_TRUE (engine.setSampleRate (fs));

    EXPECT_TRUE (engine.preDelay.isCrossfading());
    EXPECT_EQ (engine.preDelay.crossfadeCountdown, CrossfadeDelay4::crossfadeLength);
    EXPECT_EQ (lane (engine.preDelay.slotDelay[0], 0), 240.0f);
    EXPECT_EQ (lane (engine.preDelay.slotDelay[1], 0), 240.0f);
}

TEST (ReverbEnginePreparationTest, DecayFollowsTheTargetAtOtherRates)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        SCOPED_TRACE (rate);
        ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
        loadRoom (engine, 0);
        engine.decaySeconds.setTarget (1.0f);
        ASSERT_TRUE (engine.setSampleRate (rate));
        runSilence (engine, 8192);

        // At a decay of one second, 2.5 seconds leave ample room for the fall to -35 dB. The rate
        // is passed on because the default of 48 kHz would turn sample counts into wrong times
        // here.
        const float rt60 = measureRt60 (renderImpulse (engine, static_cast<int> (rate * 2.5f)), rate);
        EXPECT_GT (rt60, 0.8f);
        EXPECT_LT (rt60, 1.1f);
    }
}

TEST_F (ReverbEngineTest, PreDelayChangesWaitForTheRunningCrossfade)
{
    snap (engine.preDelayMs, 10.0f); // starts a crossfade at the next block start
    const int slotAfterFirst = engine.preDelay.activeSlot;
    // 10 ms at 48 kHz is 480 samples; the 20 ms set below is 960.
    EXPECT_EQ (lane (engine.preDelay.slotDelay[slotAfterFirst], 0), 480.0f);

    engine.preDelayMs.setTarget (20.0f);
    runSilence (engine, 2048);
    // By now 2560 samples have run since the change to 10 ms, 512 in snap and 2048 here. The
    // crossfade has to be longer than that, and to end within the 2048 that follow.
    EXPECT_EQ (engine.preDelay.activeSlot, slotAfterFirst) << "still crossfading to 10 ms";
    // While it waits, the new value must stay pending in the ramp; a ramp that reported itself
    // finished would lose the change.
    EXPECT_TRUE (engine.preDelayMs.isRamping());

    runSilence (engine, 2048); // the first crossfade ends inside this stretch
    runSilence (engine, 512);  // the next block start takes the new value
    EXPECT_NE (engine.preDelay.activeSlot, slotAfterFirst);
    EXPECT_EQ (lane (engine.preDelay.slotDelay[engine.preDelay.activeSlot], 0), 960.0f);
    EXPECT_FALSE (engine.preDelayMs.isRamping());
}

TEST_F (ReverbEngineTest, DecayBelowAMillisecondActsAsAMillisecond)
{
    snap (engine.decaySeconds, 0.0f);
    // Checked on a left tank line and on the right modulated line, in different lanes, so the
    // limit has to reach both kinds of line and not just the first lane.
    EXPECT_EQ (lane (engine.tankLeft[0].decaySeconds, 0), 0.001f);
    EXPECT_EQ (lane (engine.modulatedRight.decaySeconds, 3), 0.001f);
}

TEST_F (ReverbEngineTest, MixDiffusionAndSpreadRouteTheSignal)
{
    struct Case
    {
        float mix;
        float diffusion;
        bool silenceEarlyGains;
        bool expectSilence;
        const char* why;
    };

    // Zeroing the layout's early gains removes the early reflections, and with them the diffused early signal.
    const Case cases[] = {
        { 1.0f, 1.0f, true, true, "all late, fed only by the diffused early signal: nothing left" },
        { 1.0f, 0.0f, true, false, "all late, fed by the input directly: the tank still sounds" },
        { 0.0f, 0.0f, true, true, "all early and no reflections: silence" },
        { 0.0f, 0.0f, false, false, "all early: the reflections sound" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ReverbEngine fresh { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
        loadRoom (fresh, 2);
        ASSERT_TRUE (fresh.setSampleRate (fs));

        // Has to come after setSampleRate, which builds the layouts and would write the gains
        // afresh. Every layout is zeroed, so the result does not depend on which type is in force.
        if (c.silenceEarlyGains)
            for (auto& layout : fresh.layouts)
                for (uint64_t k = 0; k < layout.early.count; ++k)
                    layout.early.gains[k] = simd::zero4();

        fresh.earlyLateMix.setTarget (c.mix);
        fresh.diffusion.setTarget (c.diffusion);
        // The ramps must arrive fully before the impulse. The silent cases demand an energy of
        // exactly zero, and a mix or diffusion even slightly off its end value would let some
        // signal through.
        runSilence (fresh, 8192);

        const auto out = renderImpulse (fresh, 8192);
        double energy = 0.0;
        for (size_t i = 0; i < out.left.size(); ++i)
            energy += (double) out.left[i] * out.left[i] + (double) out.right[i] * out.right[i];

        if (c.expectSilence)
        {
            EXPECT_EQ (energy, 0.0);
        }
        else
        {
            EXPECT_GT (energy, 1.0e-6);
        }
    }
}

TEST_F (ReverbEngineTest, SpreadZeroMakesBothOutputsEqual)
{
    snap (engine.spread, 0.0f);
    auto narrow = renderImpulse (engine, 8192);
    // Compares all samples exactly. The impulse enters both channels alike, so any difference
    // would have to come from the engine.
    EXPECT_EQ (narrow.left, narrow.right);

    snap (engine.spread, 1.0f);
    // Gives the narrow render's tail a second to fade before the wide one is taken.
    runSilence (engine, 48000);
    auto wide = renderImpulse (engine, 8192);
    EXPECT_NE (wide.left, wide.right);
}

TEST (ReverbEngineRoomsTest, EveryRoomRingsWithATailThatFollowsTheDecay)
{
    const int numSamples = static_cast<int> (fs * 4.0f);

    for (int room = 0; room < RoomPreset::numRooms; ++room)
    {
        for (float decay : { 0.5f, 1.5f })
        {
            SCOPED_TRACE (testing::Message() << RoomPreset::resourceName (room) << " decay " << decay);
            ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
            loadRoom (engine, room);
            engine.decaySeconds.setTarget (decay);
            ASSERT_TRUE (engine.setSampleRate (fs));
            runSilence (engine, 8192);

            const auto out = renderImpulse (engine, numSamples);
            bool isFinite = true;
            // Of 192000 samples, the first 24000 add to first and those from 168000 on add to
            // last, half a second each. Samples in between add zero.
            double first = 0.0, last = 0.0;

            for (int i = 0; i < numSamples; ++i)
            {
                isFinite = isFinite && std::isfinite (out.left[(size_t) i]) && std::isfinite (out.right[(size_t) i]);
                const double e = (double) out.left[(size_t) i] * out.left[(size_t) i]
                                 + (double) out.right[(size_t) i] * out.right[(size_t) i];
                (i < numSamples / 8 ? first : last) += i < numSamples / 8 || i >= numSamples * 7 / 8 ? e : 0.0;
            }

            ASSERT_TRUE (isFinite);
            EXPECT_GT (first, 1.0e-4);
            EXPECT_LT (last, first * 1.0e-3) << "the tail decays";
            EXPECT_NE (out.left, out.right) << "a stereo tail";

            const float rt60 = measureRt60 (out);
            // The bounds scale with the setting: a decay of 1.5 s must measure between 1.2 s and
            // 1.65 s.
            EXPECT_GT (rt60, 0.8f * decay);
            EXPECT_LT (rt60, 1.1f * decay);
        }
    }
}

TEST (ReverbEngineSafetyTest, RefusesToRunWithoutPreparation)
{
    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    StereoBuffer buffer (64);
    // Ones make the refusal visible: zeros afterwards can only have been written by the engine.
    std::fill (buffer.left.begin(), buffer.left.end(), 1.0f);
    EXPECT_FALSE (engine.isReady());
    EXPECT_EQ (engine.process (buffer.channels(), 64), 0);
    EXPECT_EQ (buffer.left[10], 0.0f) << "silence instead of processing";

    // Zero, negative, NaN and far too large: each must be turned down and leave the engine
    // unprepared.
    for (float rate : { 0.0f, -48000.0f, std::nanf (""), 1.0e12f })
    {
        SCOPED_TRACE (rate);
        EXPECT_FALSE (engine.setSampleRate (rate));
        EXPECT_FALSE (engine.isReady());
    }

    // An unprepared engine writes silence to its channels, so the pointers have to be checked
    // before that write as well as before normal processing.
    float* nullChannels[2] = { buffer.left.data(), nullptr };
    EXPECT_EQ (engine.process (nullChannels, 64), 0);
    EXPECT_EQ (engine.process (nullptr, 64), 0);
}

TEST (ReverbEngineSafetyTest, BlocksLongerThanTheInputBufferAreWorkedThroughInPieces)
{
    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    loadRoom (engine, 0);
    ASSERT_TRUE (engine.setSampleRate (44100.0f));

    const int numSamples = ReverbEngine::maxBlockSize + 1000;
    StereoBuffer buffer (numSamples);
    // Placed ten samples into the second piece, which shows that the pieces join up at the right
    // position in the caller's buffer.
    buffer.left[(size_t) ReverbEngine::maxBlockSize + 10] = 1.0f;
    EXPECT_EQ (engine.process (buffer.channels(), numSamples), 1);

    // The impulse in the second piece is heard after it; nothing before it.
    EXPECT_EQ (buffer.left[(size_t) ReverbEngine::maxBlockSize + 5], 0.0f);
    double energy = 0.0;
    for (int i = ReverbEngine::maxBlockSize + 10; i < numSamples; ++i)
        energy += std::abs (buffer.left[(size_t) i]);
    EXPECT_GT (energy, 0.0);
}

TEST_F (ReverbEngineTest, ProcessingAndRoomChangesAllocateNothing)
{
    StereoBuffer buffer (512);
    buffer.left[0] = 1.0f;

    // Created after the buffer, so that the buffer's own allocations are not counted.
    ScopedAllocationCounter counter;

    // These rooms have types 2, 0 and 0. Starting from type 1, the run covers two type changes and
    // one change of settings within a type. Twelve blocks, or 6144 samples, leave time for a
    // pre-delay crossfade to finish.
    for (int room : { 1, 2, 5 })
    {
        loadRoom (engine, room);
        for (int block = 0; block < 12; ++block)
            engine.process (buffer.channels(), 512);
    }

    EXPECT_EQ (counter.getCount(), 0);
}
