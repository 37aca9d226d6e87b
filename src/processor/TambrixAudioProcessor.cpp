#include "processor/TambrixAudioProcessor.h"

TambrixAudioProcessor::TambrixAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TambrixAudioProcessor();
}
