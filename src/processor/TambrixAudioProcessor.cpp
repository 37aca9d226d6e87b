#include "processor/TambrixAudioProcessor.h"

#include "processor/ParameterTables.h"

TambrixAudioProcessor::TambrixAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    createParameters (parameterManager);
}

TambrixAudioProcessor::~TambrixAudioProcessor() = default;

void TambrixAudioProcessor::prepareToPlay (double, int) {}

void TambrixAudioProcessor::releaseResources() {}

void TambrixAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Hosts may hand over fewer channels than the layout declares.
    const auto numChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto channel = getTotalNumInputChannels(); channel < numChannels; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

bool TambrixAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* TambrixAudioProcessor::createEditor()
{
    return nullptr;
}

bool TambrixAudioProcessor::hasEditor() const
{
    return false;
}

const juce::String TambrixAudioProcessor::getName() const
{
    return "Tambrix";
}

bool TambrixAudioProcessor::acceptsMidi() const
{
    return true;
}

bool TambrixAudioProcessor::producesMidi() const
{
    return false;
}

bool TambrixAudioProcessor::isMidiEffect() const
{
    return false;
}

double TambrixAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

int TambrixAudioProcessor::getNumPrograms()
{
    return 1;
}

int TambrixAudioProcessor::getCurrentProgram()
{
    return 0;
}

void TambrixAudioProcessor::setCurrentProgram (int) {}

const juce::String TambrixAudioProcessor::getProgramName (int)
{
    return {};
}

void TambrixAudioProcessor::changeProgramName (int, const juce::String&) {}

void TambrixAudioProcessor::getStateInformation (juce::MemoryBlock&) {}

void TambrixAudioProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TambrixAudioProcessor();
}
