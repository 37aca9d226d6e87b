/*
 * Turns a sound or pad number into the text or archive entry name that belongs to it. One fixed
 * table holds the sounds, and a row's position is the sound number, so a lookup is a range check
 * followed by an array access. The three picture lookups share one helper and differ only in
 * prefix, while pad note names come from the parameter prefixes. Nothing here loads a picture or
 * keeps state.
 */
#include "editor/SoundTable.h"

#include "processor/ParameterTables.h"

namespace
{
// Rows are found by position alone, so moving one gives existing sound numbers another name and
// picture. A row left out at the end would hold two null pointers.
struct SoundRow
{
    const char* listName;
    const char* stem;
};

// The stems are archive entry names and stay exactly as the artwork was named: rows 20 and 21 share the
// number 21, and rows 24 and 25 pair "OPEN" and "DAMPED" with the other row's stem.
constexpr SoundRow soundRows[SoundTable::numSounds] = {
    { "BASS DRUM + MALLET", "01_bassdrum_mallet" },
    { "BASS DRUM + STICK", "02_bassdrum_woodenstick" },
    { "BUCKET + STICK", "03_bucket_woodenstick" },
    { "BUCKET HANDLE + STICK", "04_buckethandle_woodenstick" },
    { "CROWBAR + METAL STICK", "05_crowbar_metalstick" },
    { "CROWBAR + STICK", "06_crowbar_woodenstick" },
    { "CYMBAL OPEN + MALLET", "07_cymbal_mallet" },
    { "CYMBAL MUTED + MALLET", "08_cymbalmuted_mallet" },
    { "CYMBAL MUTED + STICK", "09_cymbalmuted_woodenstick" },
    { "BROKEN CYMBAL", "10_cymbalbroken_woodenstick" },
    { "METAL PIPE + MALLET", "11_metalpipe_mallet" },
    { "METAL PIPE + STICK", "12_metalpipe_woodenstick" },
    { "SHOVEL + MALLET", "13_shovel_mallet" },
    { "SHOVEL + METAL STICK", "14_shovel_metalstick" },
    { "SHOVEL + STICK", "15_shovel_woodenstick" },
    { "SNARE RIM + STICK", "16_snare_woodenstick" },
    { "SNARE SIDE + STICK", "17_snareside_woodenstick" },
    { "SNARE + MALLET", "18_snare_mallet" },
    { "SNARE + STICK", "19_snare_woodenstick" },
    { "TRAY ON SNARE", "20_snareteflon_mallet" },
    { "TEFLON TRAY + HAND", "21_teflontray_hand" },
    { "TEFLON TRAY + MALLET", "21_teflontray_mallet" },
    { "TOM RIM + STICK", "23_tomedge_woodenstick" },
    { "TOM SIDE + STICK", "24_tomside_woodenstick" },
    { "TOM + HAND OPEN", "25_tomhand_damped" },
    { "TOM + HAND DAMPED", "26_tomhand_open" },
    { "TOM + MALLET", "27_tom_mallet" },
    { "TOM + WOODEN STICK", "28_tom_woodenstick" },
    { "WOOD KNOB SMALL", "29_woodknobsmall_woodenstick" },
    { "WOOD KNOB LARGE", "30_woodknoblarge_woodenstick" },
};

// Joins prefix, stem and extension: "i_pad_" with sound 3 gives
// "i_pad_04_buckethandle_woodenstick.png".
juce::String makePictureName (const char* prefix, int sound)
{
    // Checked before the array is touched. The empty result carries no prefix either, so a caller
    // can test it with isEmpty.
    if (! SoundTable::isValidSound (sound))
        return {};

    return juce::String (prefix) + soundRows[sound].stem + ".png";
}
} // namespace

namespace SoundTable
{
juce::String getListName (int sound)
{
    return isValidSound (sound) ? juce::String (soundRows[sound].listName) : juce::String();
}

juce::String getPictureStem (int sound)
{
    return isValidSound (sound) ? juce::String (soundRows[sound].stem) : juce::String();
}

juce::String getPadPictureName (int sound)
{
    return makePictureName ("i_pad_", sound);
}

juce::String getListIconName (int sound)
{
    return makePictureName ("i_list_", sound);
}

juce::String getLargePictureName (int sound)
{
    return makePictureName ("i_large_", sound);
}

// Pads -1 and 12 are turned away before the array access; a prefix such as "C " loses its trailing
// space and becomes "C".
juce::String getPadNoteName (int pad)
{
    if (! juce::isPositiveAndBelow (pad, ParameterTables::numPads))
        return {};

    // The parameter prefixes are the note names followed by a space.
    return juce::String (ParameterTables::padPrefixes[pad]).trimEnd();
}
} // namespace SoundTable
