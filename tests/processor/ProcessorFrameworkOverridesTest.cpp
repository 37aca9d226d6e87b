/*
 * Checks what the processor tells a host about its buses, MIDI use and programs, and that it stays
 * practically silent while no samples are loaded. Each test builds its own processor. The render
 * test prepares for 512 samples but then passes blocks of 0 to 20000 through the same processor,
 * so state carries over from one block size to the next.
 */
#include "processor/TambrixAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ProcessorFrameworkOverridesTest, AcceptsOnlyAStereoMainOutput)
{
    TambrixAudioProcessor processor;

    struct Case
    {
        juce::AudioChannelSet output;
        bool isSupported;
        const char* why;
    };

    const Case cases[] = {
        { juce::AudioChannelSet::stereo(), true, "the declared layout" },
        { juce::AudioChannelSet::mono(), false, "mono is refused" },
        { juce::AudioChannelSet::create5point1(), false, "surround is refused" },
        { juce::AudioChannelSet::disabled(), false, "no output at all" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // The input list stays empty because the processor has no input bus. JUCE refuses a layout
        // whose bus counts differ before it asks the processor, so an input added here would make
        // even stereo fail.
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.isSupported);
    }
}

TEST (ProcessorFrameworkOverridesTest, DescribesAnInstrumentWithOneProgram)
{
    TambrixAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tambrix");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Tambrix");
    // The flag is isInput: false looks at the output side here, true counts the input buses below.
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBusCount (true), 0);
}

TEST (ProcessorFrameworkOverridesTest, RendersSilenceForAnyBlockSize)
{
    TambrixAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    struct Case
    {
        int numSamples;
        const char* why;
    };

    const Case cases[] = {
        { 0, "empty block" },
        { 1, "single sample" },
        { 13, "odd size" },
        { 20000, "longer than the largest internal block" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        juce::AudioBuffer<float> buffer (2, c.numSamples);

        // Starts from a loud buffer, so a block that is left untouched, even in part, fails the
        // limit of 1.0e-6.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.numSamples; ++i)
                buffer.setSample (ch, i, 0.5f);

        juce::MidiBuffer midi;
        // The note sits at offset 0 in the empty block too, where no sample 0 exists, so such an
        // event has to be tolerated.
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);

        // Without an instrument only the tone splitters' anti-denormal offset leaks through.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.numSamples; ++i)
                ASSERT_LT (std::abs (buffer.getSample (ch, i)), 1.0e-6f);
    }
}
