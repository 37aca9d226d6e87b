#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TambrixAudioProcessor;

/** The plug-in's window: a fixed 1176 x 400 design surface scaled uniformly by the window's width.

    Created by TambrixAudioProcessor::createEditor on the message thread and destroyed by the host before the
    processor. Everything here runs on the message thread; the processor's audio-thread state is reached only
    through its atomics.
*/
class TambrixAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1176;
    static constexpr int designHeight = 400;

    explicit TambrixAudioProcessorEditor (TambrixAudioProcessor& processorToEdit);
    ~TambrixAudioProcessorEditor() override;

    /** Fills what the scaled design surface leaves uncovered. */
    void paint (juce::Graphics& g) override;

    /** Scales the design surface by width / 1176; the height does not enter. */
    void resized() override;

private:
    /** Stand-in for the design surface until the views are assembled. */
    struct DesignSurface final : public juce::Component
    {
        void paint (juce::Graphics& g) override;
    };

    DesignSurface container;
    TambrixAudioProcessor* processor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrixAudioProcessorEditor)
};
