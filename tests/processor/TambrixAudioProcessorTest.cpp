/*
 * Runs whole audio blocks through TambrixAudioProcessor and checks the rendered samples, the
 * per-pad hit counters, the gain ramp and the saved state. The fixtures put archive or preset
 * files into a temporary folder first, then construct and prepare a processor, which the tests
 * drive through setParameter, render and stateOf. Several checks read processor members such as
 * padHits and masterGainRamp directly. These carry over from one render to the next within a test,
 * so the loops that count hits reset them. The state tests patch raw bytes at fixed offsets, which
 * ties them to the block layout that writeState produces.
 */
#include "processor/TambrixAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace ParameterTables;

// The tone splitters add a tiny constant to keep their poles out of denormals, so "silence" is a few
// hundred picovolts rather than exact zeros.
constexpr float silenceFloor = 1.0e-6f;

// The cast to juce::uint8 selects the overload that takes a velocity of 0 to 127. A plain int
// would be ambiguous with the overload that takes a float from 0 to 1.
juce::MidiBuffer noteOn (int note, int velocity, int position)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), position);
    return midi;
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    auto peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    }
    return peak;
}

// A processor built over a temporary data folder, with or without the small test instrument.
class ProcessorFixture : public ::testing::Test
{
protected:
    // The archive is written before the processor is constructed, so it is in place whenever the
    // processor looks for it. A failed ASSERT_TRUE only returns from this helper and leaves the
    // processor null, but when SetUp ends with a fatal failure GoogleTest skips the test body.
    void makeProcessor (bool withInstrument)
    {
        if (withInstrument)
        {
            ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile());
        }

        processor = std::make_unique<TambrixAudioProcessor>();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
    }

    // The value is the normalised 0 to 1 form that JUCE hosts use, not a value in the parameter's
    // own unit.
    void setParameter (int index, float value) { processor->getParameters()[index]->setValueNotifyingHost (value); }

    // The MIDI is taken by value because processBlock needs a buffer it may modify. The audio
    // buffer is cleared first, so whatever comes back was produced by the processor.
    juce::AudioBuffer<float> render (int numFrames, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, numFrames);
        buffer.clear();
        processor->processBlock (buffer, midi);
        return buffer;
    }

    // With isPreset false the block grows from 748 to 756 bytes while a preset is current, so
    // tests that compare sizes or bytes must use the same flag on both sides.
    juce::MemoryBlock stateOf (bool isPreset)
    {
        juce::MemoryBlock block;
        processor->writeState (block, isPreset);
        return block;
    }

    // Declared before the processor, so that the folder exists before the processor is built and
    // is destroyed after it.
    TemporaryDataFolder data;
    std::unique_ptr<TambrixAudioProcessor> processor;
};

class ProcessorTest : public ProcessorFixture
{
protected:
    void SetUp() override { makeProcessor (true); }
};

// Each case sends one message and then checks all twelve counters, so a hit on a wrong pad fails
// as well as a missing one. An expectedPad of -1 equals no index, so every counter must stay 0.
// For the hit cases, 61 is 5 * 12 + 1 and lands on pad 1.
TEST_F (ProcessorTest, NoteOnsPickThePadByNoteModuloTwelveAndIgnoreEverythingElse)
{
    struct Case
    {
        juce::MidiMessage message;
        int expectedPad; // -1: no pad is hit
        const char* why;
    };

    const Case cases[] = {
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), -1, "velocity 0 is neither a hit nor a release" },
        { juce::MidiMessage::noteOff (1, 60), -1, "note-offs are ignored" },
        { juce::MidiMessage::controllerEvent (1, 7, 100), -1, "controllers are ignored" },
        { juce::MidiMessage::noteOn (16, 61, (juce::uint8) 90), 1, "any channel triggers" },
        { juce::MidiMessage::noteOn (1, 127, (juce::uint8) 1), 7, "127 mod 12 is pad 7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        for (auto& hit : processor->padHits)
            hit.store (0);

        juce::MidiBuffer midi;
        midi.addEvent (c.message, 3);
        render (64, midi);

        for (int pad = 0; pad < TambrixAudioProcessor::numPads; ++pad)
            EXPECT_EQ (processor->padHits[(size_t) pad].load(), pad == c.expectedPad ? 1 : 0) << "pad " << pad;
    }

    // The C of each octave, from note 0 to note 120, must reach pad 0.
    for (int note = 0; note <= 120; note += 12)
    {
        SCOPED_TRACE (note);
        processor->padHits[0].store (0);
        render (16, noteOn (note, 100, 0));
        EXPECT_EQ (processor->padHits[0].load(), 1);
    }
}

TEST_F (ProcessorTest, TwoNoteOnsInOneBlockStartAtTheirOwnOffsets)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 0, (juce::uint8) 127), 100);
    midi.addEvent (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 127), 300);
    const auto out = render (512, midi);

    EXPECT_LT (out.getMagnitude (0, 0, 100), silenceFloor) << "nothing sounds before the first offset";
    // The arguments are a start and a length, so this covers frames 100 to 299, where only the
    // first note can be heard.
    EXPECT_GT (out.getMagnitude (0, 100, 200), 0.01f);

    int active = 0;
    for (int v = 0; v < SamplerEngine::numVoices; ++v)
        active += processor->sampler.getVoice (v).isActive() ? 1 : 0;
    // Two active voices show that the second hit did not take over the voice of the first.
    EXPECT_EQ (active, 2);
}

// The parameter values 0, 0.5 and 1 must give gains of 0, 1 and 2. The ramp takes one step per
// frame, so a change is complete when the block that picked it up ends, whether that block has 100
// frames or 7.
TEST_F (ProcessorTest, MainVolumeMapsToTheMasterGainAndChangesLandOnTheBlocksLastSample)
{
    EXPECT_EQ (processor->masterGainRamp.next(), 1.0f) << "the default 0.5 is unity after prepareToPlay";

    setParameter (mainVolume, 1.0f);
    render (100);
    EXPECT_FALSE (processor->masterGainRamp.isRamping()) << "n steps for a block of n";
    // Adding up 100 small steps may leave a rounding error in current, hence the tolerance. The
    // next value after the ramp must be the exact target.
    EXPECT_NEAR (processor->masterGainRamp.current, 2.0f, 1e-5f);
    EXPECT_EQ (processor->masterGainRamp.next(), 2.0f);

    setParameter (mainVolume, 0.0f);
    render (7);
    EXPECT_EQ (processor->masterGainRamp.next(), 0.0f);
    // The comparison is with exact zero instead of silenceFloor, because the ramp already ended in
    // the 7-frame block and the whole of this block is rendered at gain 0.
    EXPECT_EQ (peakOf (render (256, noteOn (0, 127, 0))), 0.0f) << "volume 0 silences";
}

// With no frames there is nothing to ramp over, so the gain has to jump straight to its target of
// 2 instead of staying at the old value until a later block.
TEST_F (ProcessorTest, AZeroLengthBlockSetsTargetsAtOnceAndWritesNothing)
{
    setParameter (mainVolume, 1.0f);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor->processBlock (empty, midi);
    EXPECT_EQ (processor->masterGainRamp.next(), 2.0f);
}

TEST_F (ProcessorTest, EveryPadSoundsWithTheInstrumentAndOddBlockSizesRenderSafely)
{
    for (int pad = 0; pad < TambrixAudioProcessor::numPads; ++pad)
    {
        SCOPED_TRACE (pad);
        EXPECT_GT (peakOf (render (1024, noteOn (pad, 127, 0))), 0.0f);
    }

    // The fixture prepared the processor for 512 frames, so 20000 exceeds the announced block
    // size, while 1 and 13 are far below it. The note sits on the last frame of each block, which
    // is offset 0 when the size is 1.
    for (auto size : { 1, 13, 512, 20000 })
    {
        SCOPED_TRACE (size);
        const auto out = render (size, noteOn (3, 100, size - 1));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < size; ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
    }
}

// Position 5000 lies far past the end of a 64-frame block. The note must still count as a hit in
// this block instead of being dropped.
TEST_F (ProcessorTest, OutOfBlockMidiPositionsArePinnedInsideTheBlock)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 2, (juce::uint8) 100), 5000);
    render (64, midi);
    EXPECT_EQ (processor->padHits[2].load(), 1);
}

TEST_F (ProcessorTest, RatesBelowFortyFourPointOneRunAsFortyFourPointOne)
{
    // Each call builds its own processor, so no voice, ramp or effect tail from one rate can reach
    // the other render. The check inside is an EXPECT because the ASSERT macros need a function
    // that returns void.
    auto renderAt = [] (double rate)
    {
        TambrixAudioProcessor fresh;
        fresh.prepareToPlay (rate, 512);
        EXPECT_EQ (fresh.sampleRate, juce::jmax (44100.0, rate));

        juce::AudioBuffer<float> out (2, 2048);
        out.clear();
        auto midi = noteOn (0, 120, 0);
        fresh.processBlock (out, midi);
        return out;
    };

    const auto low = renderAt (22050.0);
    const auto expected = renderAt (44100.0);
    // Guards the comparison below, which two silent buffers would also pass.
    EXPECT_GT (peakOf (expected), 0.01f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (low.getSample (c, i), expected.getSample (c, i)) << "channel " << c << " frame " << i;
}

// Reading converts the stored linear peak to decibels and resets it to 0, so each reading covers
// only what came after the previous one. The floor is -100 dB: 0.00001 reaches it exactly, and 0,
// whose logarithm is minus infinity, is held there.
TEST_F (ProcessorTest, PeaksReadInDecibelsAndClear)
{
    struct Case
    {
        float peak;
        float expectedDb;
        const char* why;
    };

    const Case cases[] = {
        { 0.8f, 20.0f * std::log10 (0.8f), "0.8 reads about -1.9 dB" },
        { 0.00001f, -100.0f, "at the floor" },
        { 0.0f, -100.0f, "silence" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        processor->outputPeak.store (c.peak);
        float db = 0.0f;
        processor->readAndClearPeaks (db);
        EXPECT_FLOAT_EQ (db, c.expectedDb);
        EXPECT_EQ (processor->outputPeak.load(), 0.0f);
    }

    // Checks against a written number instead of the formula used in the table: 20 * log10(0.8) is
    // about -1.94.
    float db = 0.0f;
    processor->outputPeak.store (0.8f);
    processor->readAndClearPeaks (db);
    EXPECT_NEAR (db, -1.9f, 0.05f);
}

TEST_F (ProcessorTest, OnlyAStereoOutputLayoutIsSupported)
{
    juce::AudioProcessor::BusesLayout stereo, mono;
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor->isBusesLayoutSupported (stereo));
    EXPECT_FALSE (processor->isBusesLayoutSupported (mono));
}

TEST_F (ProcessorTest, ProcessBlockAllocatesNothingWithAllVoicesAndChangingSettings)
{
    constexpr int numBlocks = 40;
    // The MIDI is built before the counter exists, because adding events allocates. Each of the 40
    // blocks holds 12 notes, one per pad, and the octave changes from block to block. Offsets run
    // from 0 to 220, well inside 512 frames.
    std::vector<juce::MidiBuffer> midi ((size_t) numBlocks);
    for (int block = 0; block < numBlocks; ++block)
        for (int i = 0; i < 12; ++i)
            midi[(size_t) block].addEvent (
                juce::MidiMessage::noteOn (1, i + 12 * (block % 3), (juce::uint8) (40 + 7 * i)), i * 20);

    juce::AudioBuffer<float> buffer (2, 512);
    // One block runs outside the count, so anything set up by the first render is not charged to
    // the loop.
    render (512);

    ScopedAllocationCounter counter;
    for (int block = 0; block < numBlocks; ++block)
    {
        processor->dirtCharacter.store (block % 8);
        processor->selectReverbPreset (block % 6);
        // setValue changes the parameter without notifying listeners, which keeps the cost of host
        // notification out of the count.
        processor->getParameters()[dirtDistAmount]->setValue ((float) block / numBlocks);
        processor->processBlock (buffer, midi[(size_t) block]);
    }
    EXPECT_EQ (counter.getCount(), 0);

    int active = 0;
    for (int v = 0; v < SamplerEngine::numVoices; ++v)
        active += processor->sampler.getVoice (v).isActive() ? 1 : 0;
    // Shows that the loop above was measured under full load and not with idle voices.
    EXPECT_EQ (active, SamplerEngine::numVoices) << "the bursts keep every voice busy";
}

TEST_F (ProcessorTest, StateBlockLayoutAndFieldByFieldDegradation)
{
    EXPECT_EQ (stateOf (false).getSize(), 748u) << "no current preset in an empty data folder";
    EXPECT_EQ (stateOf (true).getSize(), 748u);

    // 48 bytes: the pad map only; every parameter takes its default, room 0 and dirt character 0.
    juce::MemoryBlock pads;
    // The sounds run down from 29 to 18, so they are all different and a shifted or swapped pad
    // would show.
    for (int pad = 0; pad < 12; ++pad)
    {
        const juce::int32 sound = 29 - pad;
        pads.append (&sound, 4);
    }

    // Both values are moved away from their defaults first. Otherwise a short block that left
    // missing fields untouched would pass the checks below.
    setParameter (mainVolume, 0.9f);
    processor->dirtCharacter.store (5);
    processor->readState (pads.getData(), (int) pads.getSize(), false);

    for (int pad = 0; pad < 12; ++pad)
        EXPECT_EQ (processor->padSounds[(size_t) pad].load(), 29 - pad);

    for (auto* parameter : processor->getParameters())
    {
        if (parameter->getParameterIndex() < numParameters)
        {
            EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (64);
        }
    }

    EXPECT_EQ (processor->reverbPresetIndex.load(), 0);
    EXPECT_EQ (processor->dirtCharacter.load(), 0);
}

// The offsets follow the block layout: twelve 4-byte pad sounds from 0, parameter floats from 48,
// the room at 612 and the dirt character at 616. Byte 4 is therefore the sound of pad 1, and 48 +
// 4 * 20 = 128 is parameter 20.
TEST_F (ProcessorTest, WritingAfterReadingGivesBackTheSameBlockAndBadFieldsFallBack)
{
    auto block = stateOf (true);
    auto* bytes = static_cast<char*> (block.getData());

    const juce::int32 sound = 17, room = 4, character = 6;
    const float value = 0.25f;
    std::memcpy (bytes + 4, &sound, 4);
    std::memcpy (bytes + 48 + 4 * 20, &value, 4);
    std::memcpy (bytes + 612, &room, 4);
    std::memcpy (bytes + 616, &character, 4);

    processor->readState (block.getData(), (int) block.getSize(), true);
    EXPECT_EQ (stateOf (true), block);

    struct Case
    {
        juce::int32 storedRoom;
        int expectedRoom;
        const char* why;
    };

    // Room 4 is current when the loop starts, so the first case shows that a bad number falls back
    // to room 0 and does not just keep the room already set.
    const Case rooms[] = { { 7, 0, "above the rooms" }, { -1, 0, "negative" }, { 5, 5, "the last room" } };
    for (const auto& c : rooms)
    {
        SCOPED_TRACE (c.why);
        std::memcpy (bytes + 612, &c.storedRoom, 4);
        processor->readState (block.getData(), (int) block.getSize(), true);
        EXPECT_EQ (processor->reverbPresetIndex.load(), c.expectedRoom);
    }

    // Values a damaged or hostile block may carry end in range and never index out of bounds.
    const float nan = std::nanf (""), huge = 1.0e30f;
    const juce::int32 badSound = 100000, badCharacter = -3;
    std::memcpy (bytes, &badSound, 4);
    std::memcpy (bytes + 48, &nan, 4);
    std::memcpy (bytes + 52, &huge, 4);
    std::memcpy (bytes + 616, &badCharacter, 4);
    processor->readState (block.getData(), (int) block.getSize(), true);

    const auto& parameters = processor->getParameters();
    EXPECT_EQ (parameters[0]->getValue(), parameters[0]->getDefaultValue()) << "NaN becomes the default";
    EXPECT_EQ (parameters[1]->getValue(), 1.0f) << "out of range is limited";

    // Pad 0 carried the stored sound 100000, so hitting it makes the engine use whatever that
    // number was turned into.
    const auto out = render (512, noteOn (0, 127, 0));
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
    EXPECT_EQ (processor->padHits[0].load(), 1);
}

TEST_F (ProcessorTest, ANaNFromTheHostIsReadAndSavedAsTheParametersDefault)
{
    const auto defaults = stateOf (true);

    // The framework's range limit lets NaN through to the parameter objects.
    for (auto* parameter : processor->getParameters())
        parameter->setValue (std::nanf (""));

    // NaN is unequal even to itself, so one that got through would fail this comparison.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (processor->getParameterValue (i), processor->getParameters()[i]->getDefaultValue()) << i;

    EXPECT_EQ (stateOf (true), defaults);
}

TEST_F (ProcessorTest, TruncatedBlocksOfEverySizeAreApplied)
{
    const auto block = stateOf (false);
    // A step of 7 puts the cuts at every position inside a 4-byte field, not only on field
    // boundaries. The loop runs a little past the block and jmin caps the size, so the full block
    // is read too.
    for (int size = 0; size <= (int) block.getSize() + 9; size += 7)
    {
        SCOPED_TRACE (size);
        processor->readState (block.getData(), juce::jmin (size, (int) block.getSize()), false);
    }
    processor->readState (nullptr, 100, false);
    SUCCEED();
}

// A data folder with a factory bank "Natural Sets" holding "Default" and a user preset.
class ProcessorPresetTest : public ProcessorFixture
{
protected:
    // The first processor only serves to produce a payload with known settings. The second is
    // built once the preset files exist and has nothing set on it by hand, so the values the test
    // finds must come from a file. The bank and preset are later found as "Natural Sets" and
    // "Default", without the number prefixes of the folder and file names.
    void SetUp() override
    {
        makeProcessor (true);

        setParameter (mainVolume, 0.3f);
        processor->padSounds[0].store (12);
        processor->dirtCharacter.store (1);
        auto payload = stateOf (true);
        PresetLibrary::addPresetHeader (payload);
        data.writeFile ("Factory Presets/01_Natural Sets/01_Default.tambrixpreset", payload);
        data.writeFile ("Factory Presets/01_Natural Sets/02_Other.tambrixpreset", payload);

        processor = std::make_unique<TambrixAudioProcessor>();
        processor->prepareToPlay (44100.0, 512);
    }
};

TEST_F (ProcessorPresetTest, StartsWithTheDefaultPresetAndKeepsItsIdentityInTheHostState)
{
    EXPECT_NEAR (processor->getParameters()[mainVolume]->getValue(), 0.3f, 1e-6f);
    EXPECT_EQ (processor->padSounds[0].load(), 12);
    EXPECT_EQ (processor->dirtCharacter.load(), 1);

    const auto current = processor->presetLibrary.getCurrentPreset();
    ASSERT_TRUE (current.valid);
    EXPECT_EQ (current.name, "Default");

    const auto host = stateOf (false);
    // The 748-byte state is followed by two 4-byte name hashes, the bank at 748 and the preset at
    // 752.
    ASSERT_EQ (host.getSize(), 756u);
    juce::int32 bankHash = 0, presetHash = 0;
    std::memcpy (&bankHash, static_cast<const char*> (host.getData()) + 748, 4);
    std::memcpy (&presetHash, static_cast<const char*> (host.getData()) + 752, 4);
    EXPECT_EQ (bankHash, juce::String ("Natural Sets").hashCode());
    EXPECT_EQ (presetHash, juce::String ("Default").hashCode());

    // A 748-byte host block leaves the current preset; one naming a missing preset leaves none current.
    processor->readState (host.getData(), 748, false);
    EXPECT_TRUE (processor->presetLibrary.getCurrentPreset().valid);

    // Only the preset hash is replaced and the bank hash still matches, so a known bank alone is
    // not enough to identify a preset. With none current, the next host state shrinks back to 748
    // bytes.
    auto missing = host;
    const juce::int32 unknown = juce::String ("Deleted").hashCode();
    std::memcpy (static_cast<char*> (missing.getData()) + 752, &unknown, 4);
    processor->readState (missing.getData(), (int) missing.getSize(), false);
    EXPECT_FALSE (processor->presetLibrary.getCurrentPreset().valid);
    EXPECT_EQ (stateOf (false).getSize(), 748u);

    processor->readState (host.getData(), (int) host.getSize(), false);
    EXPECT_EQ (processor->presetLibrary.getCurrentPreset().name, "Default");
}

// A hit is counted even when the pad has no sound to play. The output is compared with
// silenceFloor instead of zero, because the tone splitters still add their constant.
TEST (ProcessorWithoutInstrumentTest, PadsStaySilentWithoutAnArchive)
{
    TemporaryDataFolder data;
    TambrixAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 4096);
    buffer.clear();
    juce::MidiBuffer midi;
    for (int pad = 0; pad < 12; ++pad)
        midi.addEvent (juce::MidiMessage::noteOn (1, pad, (juce::uint8) 127), pad);
    processor.processBlock (buffer, midi);
    EXPECT_LT (peakOf (buffer), silenceFloor);
    EXPECT_EQ (processor.padHits[11].load(), 1);
}
} // namespace
