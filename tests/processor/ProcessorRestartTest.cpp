#include "processor/ParameterTables.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/FloatBits.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// prepareToPlay and a state load start every state afresh: two processors with different pasts, restarted the
// same way, play the same notes to the bit. Whatever a voice, line, filter, envelope, LFO or ramp kept from
// before shows as a difference.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class ProcessorRestartTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile()); }

    static std::unique_ptr<TambrixAudioProcessor> makeProcessor()
    {
        auto processor = std::make_unique<TambrixAudioProcessor>();

        // Random play draws from one sequence for the whole process; round robin keeps two processors in step.
        for (int sound = 0; sound < SamplerEngine::numSounds; ++sound)
            processor->sampler.getBank (sound)->setRandomOrder (false);

        processor->setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }

    /** numBlocks blocks; with notes, pads firstPad..firstPad + 5 at full velocity in every block. */
    static std::vector<float> render (TambrixAudioProcessor& processor, int numBlocks, int firstPad = -1)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int block = 0; block < numBlocks; ++block)
        {
            juce::MidiBuffer midi;

            for (int k = 0; firstPad >= 0 && k < 6; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, firstPad + k, (juce::uint8) 127), (block * 37 + k) % 64);

            buffer.clear();
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                out.insert (out.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
        }

        return out;
    }

    /** Every parameter, the room and the character away from the defaults, and loud notes on pads 0..5: full
        reverb tails, a hard squeeze, ringing tone and dirt filters.
    */
    static void excite (TambrixAudioProcessor& processor)
    {
        const auto& parameters = processor.getParameters();

        for (int i = 0; i < ParameterTables::numParameters; ++i)
            parameters[i]->setValueNotifyingHost (i % 3 == 0 ? 0.9f : 1.0f);

        processor.selectReverbPreset (5);
        processor.dirtCharacter.store (7);
        render (processor, 40, 0);
    }

    static void restoreDefaults (TambrixAudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        processor.selectReverbPreset (0);
        processor.dirtCharacter.store (3);
    }

    TemporaryDataFolder data;
};

TEST_F (ProcessorRestartTest, PrepareToPlayAndAStateLoadLeaveNothingOfWhatPlayedBefore)
{
    // The state of a processor at its defaults: room 0, character 3.
    juce::MemoryBlock defaults;
    makeProcessor()->writeState (defaults, true);

    struct Case
    {
        std::function<void (TambrixAudioProcessor&)> restart;
        bool restartRestoresDefaults;
        const char* why;
    };

    const Case cases[] = {
        { [] (TambrixAudioProcessor& p) { p.prepareToPlay (sampleRate, blockSize); },
          false,
          "prepareToPlay again at the same rate" },
        { [] (TambrixAudioProcessor& p)
          {
              p.releaseResources();
              p.prepareToPlay (sampleRate, blockSize);
          },
          false,
          "releaseResources, then prepareToPlay" },
        { [] (TambrixAudioProcessor& p)
          {
              p.prepareToPlay (96000.0, blockSize);
              p.prepareToPlay (sampleRate, blockSize);
          },
          false,
          "prepareToPlay at another rate, then at this one again" },
        { [&] (TambrixAudioProcessor& p) { p.readState (defaults.getData(), (int) defaults.getSize(), true); },
          true,
          "a preset load" },
        { [&] (TambrixAudioProcessor& p) { p.setStateInformation (defaults.getData(), (int) defaults.getSize()); },
          true,
          "a host state restore" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);

        auto played = makeProcessor();
        excite (*played);

        if (! c.restartRestoresDefaults)
            restoreDefaults (*played);

        c.restart (*played);

        // The other past: one quiet block at the defaults, on the full paths, so that no shortcut's record of
        // the lines survives a restart unnoticed either.
        auto quiet = makeProcessor();
        quiet->setSkipSettledBlocks (false);
        quiet->compressor.skipUnchangedBandSettings = false;
        quiet->reverb.runsLinesInPasses = false;
        render (*quiet, 1);
        c.restart (*quiet);

        const auto a = render (*played, 40, 6);
        const auto b = render (*quiet, 40, 6);
        ASSERT_EQ (a.size(), b.size());

        auto loudest = 0.0f;
        size_t firstDifference = a.size();

        for (size_t i = 0; i < a.size(); ++i)
        {
            loudest = std::max (loudest, std::abs (b[i]));

            if (firstDifference == a.size() && bitsOf (a[i]) != bitsOf (b[i]))
                firstDifference = i;
        }

        if (firstDifference < a.size())
        {
            const auto i = firstDifference;
            ADD_FAILURE() << "block " << i / (2 * blockSize) << ", channel " << (i / blockSize) % 2 << ", frame "
                          << i % blockSize << ": " << a[i] << " after playing vs " << b[i] << " after a quiet block";
        }

        EXPECT_GT (loudest, 0.01f) << "the notes after the restart must sound for the comparison to mean anything";
    }
}
} // namespace
