#pragma once

#include "processor/ZTParameterManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's audio processor: one stereo output bus, MIDI in, and the 141 parameters registered through its
    parameter manager. The signal path is not assembled yet, so every block is silent.
*/
class TambrixAudioProcessor final : public juce::AudioProcessor
{
public:
    TambrixAudioProcessor();
    ~TambrixAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    /** Only a stereo main output; the plug-in has no audio input. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Registry of the parameters; filled in the constructor and read-only afterwards (any thread). */
    ZTParameterManager parameterManager { *this };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrixAudioProcessor)
};
