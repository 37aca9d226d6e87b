#pragma once

#include <juce_core/juce_core.h>

/** One keyset of the instrument description: one sound and where its samples come from. A value type; only the
    instrument builder reads most of it, and playback never does.
*/
struct KeysetInfo
{
    juce::String title;             // recorded only
    juce::String path;              // name prefix of the numbered sample entries
    int midiKey = 0;                // sound index 0..127: the engine bank that receives the samples
    float overlap = 0.0f;           // width of the velocity layers' overlap, in layers
    bool hasFilter = false;         // recorded only
    bool compressed = false;        // true: ".zpk" compressed streams; false: ".wav" files
    float lowPassFrequency = 0.0f;  // recorded only
    float highPassFrequency = 0.0f; // recorded only
    float lowPassQ = 0.0f;          // recorded only
    float highPassQ = 0.0f;         // recorded only
};
