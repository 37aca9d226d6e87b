#pragma once

#include <juce_core/juce_core.h>

/** One preset of the library: a value copied out of its bank. */
struct PresetRecord
{
    /** The record names an existing preset; when false, name is only for display. */
    bool valid = false;
    juce::String name;
    /** Index in its bank's preset list. */
    int item = 0;
    /** Index of its bank in the library. */
    int bank = 0;
    /** Its bank is the user bank. */
    bool bankWritable = false;
    /** Full path of the preset file. */
    juce::String path;
};
