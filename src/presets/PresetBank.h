#pragma once

#include "presets/PresetRecord.h"

/** One bank of the library: a folder of preset files. A value; a copy copies its records. */
struct PresetBank
{
    /** True for the user bank only. */
    bool writable = false;
    /** Shown to the user and hashed into the host's state block. */
    juce::String displayName;
    /** The bank folder's own name (its last path component). */
    juce::String folderName;
    /** Position in the library's bank list. */
    int index = 0;
    /** In the order of their full paths, compared ignoring case. */
    juce::Array<PresetRecord> presets;
};
