#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The name of the sound on each of the twelve pads of a kit, read from a preset file (its pad sounds) and the
    instrument archive (the titles of its sounds). Bad input never throws: a pad whose sound the instrument
    does not have is named "pad N" with its note name.
*/
namespace KitSoundNames
{
using Names = std::array<juce::String, 12>;

/** False, with a message in error, when the preset is no Tambrix preset or the archive does not open or
    describes no sounds.
*/
bool read (const juce::File& preset, const juce::File& instrumentArchive, Names& names, juce::String& error);

/** "C", "C#" ... "B" for pads 0 to 11. */
juce::String noteName (int pad);
} // namespace KitSoundNames
