#pragma once

#include <juce_core/juce_core.h>

/** The editor's thirty sounds: each sound index 0..29 names a list row and the stem of its three pictures in the
    asset archive ("i_pad_", "i_list_" and "i_large_" + stem + ".png").

    Sound indexes reach the editor from state blocks that hosts and preset files hand over, so every lookup
    takes any int: outside 0..29 it gives an empty name and no picture name.
*/
namespace SoundTable
{
constexpr int numSounds = 30;

/** True for 0..29. */
constexpr bool isValidSound (int sound) noexcept
{
    return sound >= 0 && sound < numSounds;
}

/** The list text ("BASS DRUM + MALLET"), or an empty string outside 0..29. */
juce::String getListName (int sound);

/** The picture stem ("01_bassdrum_mallet"), or an empty string outside 0..29. */
juce::String getPictureStem (int sound);

/** "i_pad_" + stem + ".png", the picture a pad shows; empty outside 0..29. */
juce::String getPadPictureName (int sound);

/** "i_list_" + stem + ".png", the row icon of the sound chooser; empty outside 0..29. */
juce::String getListIconName (int sound);

/** "i_large_" + stem + ".png", the sound chooser's large picture; empty outside 0..29. */
juce::String getLargePictureName (int sound);

/** The note name a pad shows ("C" for pad 0 to "B" for pad 11); empty outside 0..11. */
juce::String getPadNoteName (int pad);
} // namespace SoundTable
