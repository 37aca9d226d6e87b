#include "editor/TambrixAudioProcessorEditor.h"

#include "processor/TambrixAudioProcessor.h"

TambrixAudioProcessorEditor::TambrixAudioProcessorEditor (TambrixAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), processor (&processorToEdit)
{
    addAndMakeVisible (container);
    setSize (designWidth, designHeight);
    container.setBounds (0, 0, designWidth, designHeight);
}

TambrixAudioProcessorEditor::~TambrixAudioProcessorEditor() = default;

void TambrixAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
}

void TambrixAudioProcessorEditor::resized()
{
    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (designWidth);
    container.setBounds (0, 0, designWidth, designHeight);
    container.setTransform (juce::AffineTransform::scale (scale, scale));
}

void TambrixAudioProcessorEditor::DesignSurface::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff3a3a38));
    g.setColour (juce::Colour (0xff4a4a46));

    for (int slot = 0; slot < 12; ++slot)
        g.fillRoundedRectangle (juce::Rectangle<float> (151.0f * static_cast<float> (slot % 4) + 3.0f,
                                                        132.0f * static_cast<float> (slot / 4) + 2.0f,
                                                        149.0f,
                                                        130.0f),
                                6.0f);
}
