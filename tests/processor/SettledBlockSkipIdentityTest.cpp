#include "processor/ParameterTables.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/FloatBits.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

// The processor that skips settled blocks against one that runs every effect in full on every block, through
// notes, a silence long enough for every stage to settle, and notes again: the outputs must agree to the bit,
// and each skip must actually have happened, or the comparison proves nothing.
namespace
{
// One run's settings. The float fields are normalised 0 to 1 parameter values, passed straight to
// setValue, not seconds or decibels.
struct Case
{
    double sampleRate;
    int blockSize; // 0: random sizes up to 1500
    int room;
    float reverbDecay, squeeze, dist;
    int dirtCharacter;
    // Length of the note-free second phase only. Too short a value leaves the squeeze unsettled
    // when the notes return, and the run then fails on its counter.
    double silenceSeconds;
    const char* why;
};

class SettledBlockSkipIdentityTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile()); }

    std::unique_ptr<TambrixAudioProcessor> makeProcessor (const Case& c, bool skips)
    {
        auto processor = std::make_unique<TambrixAudioProcessor>();
        processor->setSkipSettledBlocks (skips);

        auto& parameters = processor->getParameters();
        parameters[ParameterTables::reverbLevel]->setValue (0.6f);
        parameters[ParameterTables::reverbDecay]->setValue (c.reverbDecay);
        parameters[ParameterTables::dirtLevel]->setValue (0.6f);
        parameters[ParameterTables::dirtSqueezeAmount]->setValue (c.squeeze);
        parameters[ParameterTables::dirtDistAmount]->setValue (c.dist);
        parameters[ParameterTables::toneLowGain]->setValue (0.6f);
        parameters[ParameterTables::toneHighGain]->setValue (0.4f);

        // Every pad sends to the reverb and the dirt bus.
        for (int i = ParameterTables::numGlobalParameters; i < ParameterTables::numParameters; ++i)
            if (const auto row = (i - ParameterTables::numGlobalParameters) % ParameterTables::numPadParameters;
                row == ParameterTables::padReverbSendGain || row == ParameterTables::padDirtMix)
                parameters[i]->setValue (0.7f);

        processor->dirtCharacter.store (c.dirtCharacter);
        processor->selectReverbPreset (c.room);
        processor->setPlayConfigDetails (0, 2, c.sampleRate, 512);
        processor->prepareToPlay (c.sampleRate, 512);
        return processor;
    }

    // As a fixture member it outlives the processors, which are locals of the test body.
    TemporaryDataFolder data;
};

TEST_F (SettledBlockSkipIdentityTest, SkippingSettledBlocksChangesNoBitOfTheOutput)
{
    const Case cases[] = {
        { 48000.0, 512, 0, 0.0f, 0.6f, 0.5f, 3, 30.0, "the common block size, the shortest decay" },
        { 44100.0, 64, 3, 0.2f, 1.0f, 1.0f, 0, 30.0, "small blocks, full squeeze and dirt, another room" },
        { 96000.0, 0, 5, 0.1f, 0.0f, 0.0f, 7, 25.0, "random block sizes, squeeze and dirt off" },
        { 48000.0, 333, 1, 0.0f, 0.4f, 0.7f, 5, 30.0, "an odd block size" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        auto skipping = makeProcessor (c, true);
        auto full = makeProcessor (c, false);
        // The fixed seed makes a failing frame come up again on the next run. One generator serves
        // both processors, so they cannot drift apart in block lengths or notes.
        std::mt19937 random (17);

        juce::AudioBuffer<float> skippingBuffer (2, 1500), fullBuffer (2, 1500);
        juce::MidiBuffer midi;
        const auto toFrames = [&] (double seconds) { return (juce::int64) (seconds * c.sampleRate); };

        // Notes, the silence, notes again (while the stages are still skipping), then a short silence.
        const juce::int64 phaseEnds[] = { toFrames (0.6),
                                          toFrames (0.6 + c.silenceSeconds),
                                          toFrames (1.2 + c.silenceSeconds),
                                          toFrames (3.2 + c.silenceSeconds) };
        juce::int64 position = 0;
        // Captured as phase 2 begins, so the closing silence cannot satisfy the check on its own.
        juce::int64 skippedBeforeNotes = 0;
        float loudest = 0.0f;

        for (int phase = 0; phase < 4; ++phase)
        {
            if (phase == 2)
                skippedBeforeNotes = skipping->compressor.settledSqueezeBlocks;

            // Blocks are not cut at a phase end. With 512 frames at 48 kHz, phase 0 ends at 28800
            // but stops after 57 blocks, at frame 29184.
            while (position < phaseEnds[phase])
            {
                const auto n = c.blockSize > 0 ? c.blockSize : 1 + (int) (random() % 1500u);
                midi.clear();

                // Phases 0 and 2 play, with a note in about one block out of three. Notes 36 to 47
                // span twelve semitones, enough to reach all twelve pads.
                if (phase % 2 == 0 && random() % 3 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (random() % 12u), (juce::uint8) 120),
                                   (int) (random() % (unsigned) n));

                // Resizes within the 1500 frames allocated above, neither keeping nor clearing the
                // old samples.
                skippingBuffer.setSize (2, n, false, false, true);
                fullBuffer.setSize (2, n, false, false, true);
                // processBlock takes its MIDI by non-const reference, so a separate copy
                // guarantees both sides the same events.
                auto skippingMidi = midi;
                skipping->processBlock (skippingBuffer, skippingMidi);
                full->processBlock (fullBuffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto* a = skippingBuffer.getReadPointer (ch);
                    const auto* b = fullBuffer.getReadPointer (ch);

                    for (int i = 0; i < n; ++i)
                    {
                        loudest = std::max (loudest, std::abs (b[i]));
                        // Comparing bits also tells 0.0 from -0.0, which a float comparison would
                        // call equal.
                        ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i]))
                            << "channel " << ch << " at frame " << position + i << ": " << a[i] << " vs " << b[i];
                    }
                }

                position += n;
            }
        }

        EXPECT_GT (loudest, 0.01f) << "the run must sound for the comparison to mean anything";
        EXPECT_GT (skippedBeforeNotes, 0) << "the squeeze settled during the silence";
        EXPECT_GT (skipping->getEffectChain().settledDirtBlocks, 0);
        EXPECT_GT (skipping->compressor.settledToneBlocks, 0);
        EXPECT_GT (skipping->reverb.settledReverbBlocks, 0);

        // The return filters take a block as settled only when it is as long as the one that showed it.
        if (c.blockSize > 0)
        {
            EXPECT_GT (skipping->getEffectChain().getSettledReturnBlocks(), 0);
        }
        // A count above zero here would mean the reference had skipped work too, and two equal
        // outputs would no longer prove anything.
        EXPECT_EQ (full->getEffectChain().settledDirtBlocks + full->compressor.settledSqueezeBlocks
                       + full->compressor.settledToneBlocks + full->reverb.settledReverbBlocks
                       + full->getEffectChain().getSettledReturnBlocks(),
                   0);
    }
}
} // namespace
