/*
 * Drives two processors through the same random session and compares their output after each
 * block. The fixture writes a test instrument into a temporary data folder, and makeProcessor sets
 * the two shortcut switches before preparing a processor. Each change and note is drawn once and
 * given to both, so the switches are the only intended difference. Seeds are fixed per case, which
 * makes a failure repeatable.
 */
#include "processor/ParameterTables.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/FloatBits.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

// The whole processor as shipped against the same processor with the compressor's per-sample band-settings
// updates switched back on and the reverb's lines run sample by sample (the full paths the shortcuts must
// reproduce), under what a session throws at it: parameter automation between blocks, room and dirt-character
// changes, bursts that steal voices, odd block sizes. The outputs must agree to the bit.
namespace
{
class ProcessorRenderIdentityTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no processor is made without the
    // archive.
    void SetUp() override { ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile()); }

    std::unique_ptr<TambrixAudioProcessor> makeProcessor (double sampleRate, bool isFullPath)
    {
        auto processor = std::make_unique<TambrixAudioProcessor>();
        // Both switches are set before prepareToPlay, so no block is rendered in the wrong mode.
        processor->compressor.skipUnchangedBandSettings = ! isFullPath;
        processor->reverb.runsLinesInPasses = ! isFullPath;

        // No inputs and two outputs. The 512 is only the announced block size; the cases send from
        // 0 to 3000 samples.
        processor->setPlayConfigDetails (0, 2, sampleRate, 512);
        processor->prepareToPlay (sampleRate, 512);
        return processor;
    }

    TemporaryDataFolder data;
};

TEST_F (ProcessorRenderIdentityTest, ShippedPathMatchesTheFullPathBitForBit)
{
    struct Case
    {
        double sampleRate;
        unsigned seed;
        int numBlocks;
        int maxBlockSize;
        int maxHitsPerBlock;
        const char* why;
    };

    const Case cases[] = {
        { 48000.0, 11, 300, 700, 6, "ordinary blocks, automation of every parameter, room and character changes" },
        { 44100.0, 12, 120, 3000, 40, "long blocks and bursts beyond 32 voices: stealing inside a block" },
        { 96000.0, 13, 600, 40, 2, "tiny blocks: ramps and look-ahead across many block boundaries" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        std::mt19937 random (c.seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        auto shipped = makeProcessor (c.sampleRate, false);
        auto full = makeProcessor (c.sampleRate, true);

        juce::AudioBuffer<float> shippedBuffer (2, c.maxBlockSize), fullBuffer (2, c.maxBlockSize);
        juce::MidiBuffer midi;
        float loudest = 0.0f;

        for (int block = 0; block < c.numBlocks; ++block)
        {
            // About one block in 40 is empty; the others have 1 to maxBlockSize samples.
            const auto n = random() % 40 == 0 ? 0 : 1 + (int) (random() % (unsigned) c.maxBlockSize);

            // Automation: a few parameters jump, now and then one of them to an end of its range.
            const auto numChanges = (int) (random() % 6);

            for (int k = 0; k < numChanges; ++k)
            {
                const auto index = (int) (random() % ParameterTables::numParameters);
                // Parameter values are normalised to 0..1, and one draw in four is exactly 0 or 1.
                const auto value = random() % 4 == 0 ? (float) (random() % 2) : unit (random);
                shipped->getParameters()[index]->setValue (value);
                full->getParameters()[index]->setValue (value);
            }

            if (random() % 25 == 0)
            {
                const auto room = (int) (random() % TambrixAudioProcessor::numRooms);
                shipped->selectReverbPreset (room);
                full->selectReverbPreset (room);
            }

            if (random() % 20 == 0)
            {
                const auto character = (int) (random() % 8);
                shipped->dirtCharacter.store (character);
                full->dirtCharacter.store (character);
            }

            midi.clear();
            const auto numHits = (int) (random() % (unsigned) (c.maxHitsPerBlock + 1));

            // The test on n also keeps the position's modulo from dividing by zero. Velocities
            // start at 1 because a note-on with velocity 0 means note-off.
            for (int h = 0; h < numHits && n > 0; ++h)
                midi.addEvent (juce::MidiMessage::noteOn (1 + (int) (random() % 16),
                                                          (int) (random() % 128),
                                                          (juce::uint8) (1 + random() % 127)),
                               (int) (random() % (unsigned) n));

            // The last argument reuses the memory allocated at maxBlockSize. Nothing is cleared,
            // so a buffer can still hold earlier output when processBlock gets it.
            shippedBuffer.setSize (2, n, false, false, true);
            fullBuffer.setSize (2, n, false, false, true);
            // processBlock takes the MIDI buffer by non-const reference, so each processor gets
            // its own.
            auto shippedMidi = midi;
            shipped->processBlock (shippedBuffer, shippedMidi);
            full->processBlock (fullBuffer, midi);

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto* a = shippedBuffer.getReadPointer (ch);
                const auto* b = fullBuffer.getReadPointer (ch);

                for (int i = 0; i < n; ++i)
                    loudest = std::max (loudest, std::abs (a[i]));

                // Comparing bits tells 0 from -0 and lets identical NaNs match, which == on floats
                // would not.
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i]))
                        << "channel " << ch << " of block " << block << " at " << i << ": " << a[i] << " vs " << b[i];
            }
        }

        // Measuring the shipped output is enough, since the full path has matched it by now.
        EXPECT_GT (loudest, 0.01f) << "the run must actually sound for the comparison to mean anything";
    }
}
} // namespace
