/*
 * Drives a sampler engine through its public calls and checks which voice a hit takes, which
 * sample a bank picks and what reaches the clean, dirt and reverb buses. The fixture writes
 * constant-level WAV data, hands it to the engine and maps it to one velocity of one sound; a hit
 * then starts a voice, and renderBlock moves the voices on and fills the buses. Start counters
 * show which voice was taken, since every successful hit gets the next number. Two further groups
 * need no engine: one holds the random generator to a known sequence, the other checks how pad
 * settings turn into note values.
 */
#include "SampleFixtures.h"

#include "processor/RuntimeRandom.h"
#include "processor/SamplerEngine.h"
#include "support/AllocationCounter.h"
#include "writers/WavSampleWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace
{
class SamplerEngineTest : public ::testing::Test
{
protected:
    /** Adds a PCM sample of numFrames frames of one value to the sound's velocity. */
    const SampleData* addSample (int sound, int velocity, std::int16_t level, int numFrames = 1000, int channels = 1)
    {
        // With every frame at the same level, interpolating between frames changes nothing, so an
        // expected output can be worked out from the level alone.
        const std::vector<std::int16_t> values ((size_t) (numFrames * channels), level);
        // The written bytes stay in the fixture, so they outlive this call along with the sample
        // made from them.
        files.push_back (WavSampleWriter::write (values.data(), numFrames, channels));
        const auto* sample = engine->addWavSample (files.back().getData(), files.back().getSize());
        // Both ends of the velocity range are inclusive, so equal ends fill exactly one layer.
        // Calling this again for the same layer adds another slot to it.
        engine->mapSampleToVelocities (sample, sound, velocity, velocity);
        return sample;
    }

    void hit (int sound, int velocity = 1, int offset = 0, float dirtMix = 0.0f, float reverbSend = 0.0f)
    {
        // noteOn takes the reverb send before the dirt mix, the reverse of this helper's own
        // order. The 0.5 and 1.0 before them are pan and gain, which together leave each channel
        // at the sample's level; the first value after them is the pitch.
        engine->noteOn (sound, offset, velocity, 0.5f, 1.0f, reverbSend, dirtMix, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }

    std::unique_ptr<SamplerEngine> engine = std::make_unique<SamplerEngine>();
    std::vector<juce::MemoryBlock> files;
    // Serves the tests that call pickSample themselves; noteOn is given no generator.
    RuntimeRandom random;
};
} // namespace

TEST_F (SamplerEngineTest, StealsTheOldestVoiceWhenAllAreBusy)
{
    addSample (0, 1, 1000);

    // Nothing is rendered here, so no voice moves on or ends and all of them are still busy when
    // the next hit comes.
    for (int i = 0; i < SamplerEngine::numVoices; ++i)
        hit (0);

    for (int i = 0; i < SamplerEngine::numVoices; ++i)
        ASSERT_EQ (engine->getVoice (i).getStartCounter(), (std::uint32_t) i + 1);

    // The 33rd hit takes voice 0 (counter 1), the 34th voice 1 (counter 2).
    hit (0);
    EXPECT_EQ (engine->getVoice (0).getStartCounter(), 33u);
    hit (0);
    EXPECT_EQ (engine->getVoice (1).getStartCounter(), 34u);
    EXPECT_EQ (engine->getVoice (2).getStartCounter(), 3u);
}

TEST_F (SamplerEngineTest, TakesTheFirstIdleVoiceBeforeStealing)
{
    // 1000 frames outlast the four rendered below, so voices 0 and 2 stay busy while voice 1
    // finishes its three-frame sample.
    addSample (0, 1, 1000, 1000);
    addSample (1, 1, 1000, 3);

    hit (0);
    hit (1); // voice 1 ends after two frames
    hit (0);
    engine->renderBlock (4);
    ASSERT_FALSE (engine->getVoice (1).isActive());

    // Voices from 3 up have never played and are idle as well, so this shows that the lowest idle
    // index wins. Counter 4 marks the fourth hit.
    hit (0);
    EXPECT_EQ (engine->getVoice (1).getStartCounter(), 4u);
}

TEST_F (SamplerEngineTest, AHitWithoutASampleChangesNothing)
{
    addSample (0, 1, 1000);

    // With every voice busy, a hit that wrongly went through would have to steal one, and that
    // voice's start counter would give it away.
    for (int i = 0; i < SamplerEngine::numVoices; ++i)
        hit (0);

    struct Case
    {
        int sound, velocity;
        const char* why;
    };

    const Case cases[] = {
        { 5, 1, "a sound without samples" },       { 0, 2, "an empty velocity layer" },
        { 128, 1, "a sound beyond the banks" },    { -1, 1, "a negative sound" },
        { 0, 128, "a velocity beyond the table" }, { 0, -1, "a negative velocity" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        hit (c.sound, c.velocity);
        // The counter holds the number the next hit will get: it starts at 1, so 32 hits leave it
        // at 33, and a refused hit must not use one up.
        EXPECT_EQ (engine->getNoteCounter(), 33u);

        for (int i = 0; i < SamplerEngine::numVoices; ++i)
        {
            EXPECT_TRUE (engine->getVoice (i).isActive());
            EXPECT_EQ (engine->getVoice (i).getStartCounter(), (std::uint32_t) i + 1);
        }
    }
}

TEST_F (SamplerEngineTest, ChoosesSamplesByRoundRobinOrRandomly)
{
    // The three samples have the same content, so picks are told apart by address.
    const SampleData* slots[3];
    for (auto& slot : slots)
        slot = addSample (0, 1, 1000);

    auto* bank = engine->getBank (0);
    ASSERT_TRUE (bank->isRandomOrder());

    // Round robin starts at slot 1 after clearing.
    bank->setRandomOrder (false);
    // The last pick reads 0 on a fresh bank and the order steps on before it picks, so slot 0
    // comes third, after 1 and 2.
    const int expected[] = { 1, 2, 0, 1, 2 };

    for (const auto e : expected)
        EXPECT_EQ (bank->pickSample (1, random), slots[e]);

    // Random order never repeats the previous pick while two or more samples exist.
    bank->setRandomOrder (true);
    std::set<const SampleData*> used;
    const SampleData* previous = bank->pickSample (1, random);

    for (int i = 0; i < 300; ++i)
    {
        const auto* pick = bank->pickSample (1, random);
        ASSERT_NE (pick, previous);
        used.insert (pick);
        previous = pick;
    }

    // Avoiding repeats alone could be met by swapping between two slots; this makes sure the third
    // is reached as well.
    EXPECT_EQ (used.size(), 3u);
}

// With two samples, never repeating the previous pick leaves one choice each time, so the random
// order becomes a plain alternation.
TEST_F (SamplerEngineTest, RandomOrderOverTwoSamplesAlternatesStrictly)
{
    const auto* a = addSample (0, 1, 1000);
    const auto* b = addSample (0, 1, 2000);
    auto* bank = engine->getBank (0);

    const auto* previous = bank->pickSample (1, random);
    for (int i = 0; i < 100; ++i)
    {
        const auto* pick = bank->pickSample (1, random);
        ASSERT_TRUE (pick == a || pick == b);
        ASSERT_NE (pick, previous);
        previous = pick;
    }

    // One sample: always that one.
    const auto* only = addSample (1, 1, 500);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (engine->getBank (1)->pickSample (1, random), only);
}

TEST_F (SamplerEngineTest, KeepsAtMostSixteenSamplesPerVelocity)
{
    for (int i = 0; i < 17; ++i)
        addSample (0, 10, 1000);

    // The 17th sample is turned away without disturbing the layer, whose count stays at 16.
    EXPECT_EQ (engine->getBank (0)->getSlotCount (10), 16);

    // Ranges are clamped to the table; a sound outside the banks stores nothing.
    const auto* sample = addSample (1, 0, 1000);
    // The range -50 to 500 becomes 0 to 127. Velocity 0 already held this sample from addSample
    // and now counts it twice, while velocity 127 holds it once.
    engine->mapSampleToVelocities (sample, 1, -50, 500);
    EXPECT_EQ (engine->getBank (1)->getSlotCount (0), 2);
    EXPECT_EQ (engine->getBank (1)->getSlotCount (127), 1);
    engine->mapSampleToVelocities (sample, 128, 0, 127);
    engine->mapSampleToVelocities (sample, -1, 0, 127);
    EXPECT_EQ (engine->getBank (128), nullptr);
}

TEST_F (SamplerEngineTest, MixesVoicesIntoTheThreeBuses)
{
    struct Case
    {
        float dirtMix, reverbSend;
        const char* why;
    };

    const Case cases[] = {
        { 0.0f, 0.0f, "all clean, no reverb" },
        { 1.0f, 2.0f, "all dirt: absent from the clean bus, full reverb send" },
        { 0.25f, 0.5f, "shared" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A new engine for each case keeps voices of the case before from adding to the buses.
        engine = std::make_unique<SamplerEngine>();
        addSample (0, 1, 8000, 100, 2);
        hit (0, 1, 0, c.dirtMix, c.reverbSend);
        engine->renderBlock (8);

        // In the shared case the level is about 0.244: the clean bus gets 0.183, the dirt send
        // 0.061 and the reverb send 0.122. The reverb send is taken from the whole signal,
        // whatever the dirt mix.
        const auto level = 8000.0f / 32767.0f;
        // The clean bus is interleaved, so indices 2 and 3 are left and right of frame 1; the
        // sends keep one array per channel and use index 1 for the same frame.
        EXPECT_EQ (engine->getCleanBus()[2], level * (1.0f - c.dirtMix));
        EXPECT_EQ (engine->getCleanBus()[3], level * (1.0f - c.dirtMix));
        EXPECT_EQ (engine->getDirtSendLeft()[1], level * c.dirtMix);
        EXPECT_EQ (engine->getDirtSendRight()[1], level * c.dirtMix);
        EXPECT_EQ (engine->getReverbSendLeft()[1], level * c.reverbSend);
        EXPECT_EQ (engine->getReverbSendRight()[1], level * c.reverbSend);
    }
}

TEST_F (SamplerEngineTest, BlockRenderingMatchesFrameByFrameMixing)
{
    // Voices with start delays inside the block, one ending mid-block, mono and stereo, fractional rates.
    addSample (0, 1, 12000, 40, 1);
    addSample (1, 1, -7000, 500, 2);
    addSample (2, 1, 3000, 500, 1);

    // Must come before the notes, because prepare silences the voices.
    engine->prepare (48000.0);
    // Pitch 1.3 at 48 kHz steps 1.3 * 44100 / 48000, about 1.19 sample frames at a time, so the 40
    // frames run out roughly halfway through the block.
    engine->noteOn (0, 0, 1, 0.2f, 0.8f, 0.3f, 0.4f, 1.3f, 0.0f, 0.5f, 2.0f, 0.5f);
    engine->noteOn (1, 17, 1, 0.9f, 0.6f, 1.2f, 0.1f, 0.7f, 0.3f, 1.0f, 0.3f, 3.0f);
    // An offset of 63 leaves this voice at most the last of the 64 frames.
    engine->noteOn (2, 63, 1, 0.5f, 1.1f, 0.0f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f, 1.0f);

    constexpr int numFrames = 64;
    // Rendering moves a voice on, so the reference works on copies taken after the notes and
    // before renderBlock; both sides then start from the same state.
    std::vector<SamplerVoice> copies;
    for (int i = 0; i < 3; ++i)
        copies.push_back (engine->getVoice (i));

    float clean[2 * numFrames] {}, reverbL[numFrames] {}, reverbR[numFrames] {}, dirtL[numFrames] {},
        dirtR[numFrames] {};

    for (int k = 0; k < numFrames; ++k)
    {
        // Float sums depend on their order. The voices are added in index order, with the factors
        // multiplied from left to right, because the comparison below is exact.
        for (auto& voice : copies)
        {
            float l, r;
            const auto g = voice.getGain();
            const auto m = voice.getDirtMix();
            const auto s = voice.getReverbSend();
            voice.renderFrame (l, r);
            clean[2 * k] += l * g * (1.0f - m);
            clean[2 * k + 1] += r * g * (1.0f - m);
            reverbL[k] += l * g * s;
            reverbR[k] += r * g * s;
            dirtL[k] += l * g * m;
            dirtR[k] += r * g * m;
        }
    }

    engine->renderBlock (numFrames);
    EXPECT_FALSE (engine->getVoice (0).isActive());

    for (int k = 0; k < numFrames; ++k)
    {
        ASSERT_EQ (engine->getCleanBus()[2 * k], clean[2 * k]) << "frame " << k;
        ASSERT_EQ (engine->getCleanBus()[2 * k + 1], clean[2 * k + 1]) << "frame " << k;
        ASSERT_EQ (engine->getReverbSendLeft()[k], reverbL[k]) << "frame " << k;
        ASSERT_EQ (engine->getReverbSendRight()[k], reverbR[k]) << "frame " << k;
        ASSERT_EQ (engine->getDirtSendLeft()[k], dirtL[k]) << "frame " << k;
        ASSERT_EQ (engine->getDirtSendRight()[k], dirtR[k]) << "frame " << k;
    }
}

TEST_F (SamplerEngineTest, PlaysSamplesAtTheirRecordedRateWhateverTheOutputRate)
{
    addSample (0, 1, 1000);

    struct Case
    {
        double outputRate;
        float pitch;
        float expectedRate;
        const char* why;
    };

    const Case cases[] = {
        { 44100.0, 1.0f, 1.0f, "native rate" },
        { 88200.0, 1.0f, 0.5f, "double rate halves the step" },
        { 44100.0, 1.5f, 1.5f, "highest pitch" },
        { 0.0, 1.0f, 1.0f, "a rate that is not positive keeps 44100" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        engine->prepare (c.outputRate);
        // Voice 0 is idle again after each prepare, so the note below lands on it in every case.
        EXPECT_FALSE (engine->getVoice (0).isActive());
        engine->noteOn (0, 0, 1, 0.5f, 1.0f, 0.0f, 0.0f, c.pitch, 1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ (engine->getVoice (0).getRate(), c.expectedRate);
    }
}

TEST_F (SamplerEngineTest, RendersAnyBlockSizeWithoutAllocating)
{
    addSample (0, 1, 1000, 5000, 2);
    files.push_back (WavSampleWriter::write (std::vector<std::int16_t> (1000, 5).data(), 1000, 1));
    engine->prepare (44100.0);

    {
        // The counter itself must see allocations, or a zero below would prove nothing.
        ScopedAllocationCounter check;
        // Reading the size through a volatile keeps the compiler from treating it as a constant
        // when it builds the vector.
        volatile std::size_t size = 3;
        std::vector<int> allocated (size);
        EXPECT_EQ (check.getCount(), 1);
    }

    // Starts after the sample is loaded, as setup may allocate; only hits and rendering are
    // counted.
    ScopedAllocationCounter counter;

    // 40 hits on 32 voices make the last eight steal, so that path is covered by the count too.
    for (int i = 0; i < 40; ++i)
        hit (0, 1, i);

    // Zero, negative and oversized lengths are passed as well: the engine has to cope with them,
    // also without allocating.
    for (const auto n : { 0, -5, 1, 511, SamplerEngine::maxBlockSize, SamplerEngine::maxBlockSize + 100 })
        engine->renderBlock (n);

    EXPECT_EQ (counter.getCount(), 0);
}

TEST_F (SamplerEngineTest, ClearingBanksForgetsEverySample)
{
    const auto* sample = addSample (3, 7, 1000);
    // Round robin is not the default, so the last check shows that clearing also brings random
    // order back.
    engine->getBank (3)->setRandomOrder (false);
    engine->getBank (3)->pickSample (7, random);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (engine->getNumOwnedSamples(), 1);

    // The engine gives up its samples here, so the pointer from addSample must not be followed
    // afterwards.
    engine->clearBanks();
    EXPECT_EQ (engine->getNumOwnedSamples(), 0);
    EXPECT_EQ (engine->getBank (3)->getSlotCount (7), 0);
    EXPECT_EQ (engine->getBank (3)->getLastPick (7), 0);
    EXPECT_TRUE (engine->getBank (3)->isRandomOrder());
}

TEST (RuntimeRandomTest, FollowsThePlatformSequenceFromItsUnseededStart)
{
    // The first values of the target runtime's rand() without srand.
    const int expected[] = { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464 };
    // In C, rand() without srand behaves as after srand (1), hence the state of 1. Each step
    // updates the state in place.
    std::uint32_t state = 1;

    for (const auto e : expected)
        EXPECT_EQ (RuntimeRandom::step (state), e);

    // A sequence starts there and stays in 0..32767.
    RuntimeRandom random;

    for (const auto e : expected)
        EXPECT_EQ (random.next(), e);

    for (int i = 0; i < 1000; ++i)
    {
        const auto value = random.next();
        ASSERT_GE (value, 0);
        ASSERT_LE (value, 32767);
    }
}

TEST (PadTriggerTest, MapsPadSettingsToTheNoteOn)
{
    struct Case
    {
        int velocity;
        float range, curve, gain;
        int expectedIndex;
        float expectedGain;
        const char* why;
    };

    // The expected exponents are 0.1, 2.05 and 4 for curves 0, 0.5 and 1, in line with 0.1 + 3.9 *
    // curve. Gain follows the played velocity and not the index: at range 0, velocity 90 plays
    // index 1 but still gets the gain of 90.
    const Case cases[] = {
        { 127, 1.0f, 0.5f, 0.75f, 127, 0.75f, "full velocity keeps the pad gain" },
        { 64, 1.0f, 0.5f, 0.75f, 64, 0.75f * std::pow (64.0f / 127.0f, 2.05f), "exponent 2.05 at half velocity" },
        { 90, 0.0f, 0.0f, 1.0f, 1, std::pow (90.0f / 127.0f, 0.1f), "range 0 always plays index 1" },
        { 127, 0.5f, 1.0f, 1.0f, 64, 1.0f, "range 0.5 maps 127 to 64" },
        { 1, 1.0f, 1.0f, 1.0f, 1, std::pow (1.0f / 127.0f, 4.0f), "curve 1 is the steepest" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        PadSettings pad;
        pad.velocityRange = c.range;
        pad.velocityGainCurve = c.curve;
        pad.gain = c.gain;
        const auto note = makePadNoteOn (4, c.velocity, 12, pad);
        EXPECT_EQ (note.sound, 4);
        EXPECT_EQ (note.sampleOffset, 12);
        EXPECT_EQ (note.velocityIndex, c.expectedIndex);
        EXPECT_FLOAT_EQ (note.gain, c.expectedGain);
    }

    // Curve 0.5 and gain 0.75 at velocity 64: about 0.18.
    PadSettings pad;
    pad.velocityGainCurve = 0.5f;
    pad.gain = 0.75f;
    EXPECT_NEAR (makePadNoteOn (0, 64, 0, pad).gain, 0.18f, 0.01f);

    // A shelf setting of 0.5 is flat, gain 1, and 1.0 gives 10^(12/20), about 3.981. The reverb
    // send doubles, 0.75 to 1.5, and pitch 0 still plays at half speed.
    pad.lowShelfGain = 0.5f;
    pad.highShelfGain = 1.0f;
    pad.reverbSendGain = 0.75f;
    pad.pitch = 0.0f;
    const auto note = makePadNoteOn (0, 64, 0, pad);
    EXPECT_EQ (note.lowShelfGain, 1.0f);
    EXPECT_NEAR (note.highShelfGain, 3.981f, 0.001f); // +12 dB
    EXPECT_EQ (note.reverbSend, 1.5f);
    EXPECT_EQ (note.pitch, 0.5f);
}
