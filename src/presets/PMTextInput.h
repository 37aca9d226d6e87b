#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The save-as box's single-line name field: a plain text editor without input restrictions. */
class PMTextInput final : public juce::TextEditor
{
public:
    PMTextInput() : juce::TextEditor (juce::String()) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMTextInput)
};
