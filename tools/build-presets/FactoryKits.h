#pragma once

#include "processor/ParameterTables.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** The factory banks: each kit is a deliberate setting of the twelve pads, the global controls, the reverb room
    and the dirt character, written in musical units (semitones, decibels) and turned into the plug-in's
    normalised parameter values by toParameterValues.

    Pads follow the usual drum-map order of notes 36 to 47 (pad = note % 12): kick, side stick, snare, hand,
    second snare, low tom, closed hat, mid tom, pedal hat, high tom, open cymbal, crash.
*/
namespace factory
{
/** Sound indexes of the instrument, named after their list names. */
enum Sound
{
    bassDrumMallet = 0,
    bassDrumStick,
    bucketStick,
    bucketHandleStick,
    crowbarMetalStick,
    crowbarStick,
    cymbalOpenMallet,
    cymbalMutedMallet,
    cymbalMutedStick,
    brokenCymbal,
    metalPipeMallet,
    metalPipeStick,
    shovelMallet,
    shovelMetalStick,
    shovelStick,
    snareRimStick,
    snareSideStick,
    snareMallet,
    snareStick,
    trayOnSnare,
    teflonTrayHand,
    teflonTrayMallet,
    tomRimStick,
    tomSideStick,
    tomHandOpen,
    tomHandDamped,
    tomMallet,
    tomWoodenStick,
    woodKnobSmall,
    woodKnobLarge,
    numSounds
};

/** Reverb rooms 0..5, in the order of the embedded room presets. */
enum Room
{
    normalRoom = 0,
    darkRoom,
    brightRoom,
    coldRoom,
    warmRoom,
    boomyRoom,
    numRooms
};

/** Rows of the dirt character table ("LOW END" .. "BROADBAND+"). */
enum Dirt
{
    lowEnd = 0,
    lowEndPlus,
    midRange,
    midRangePlus,
    highEnd,
    highEndPlus,
    broadband,
    broadbandPlus,
    numDirtCharacters
};

/** One pad. Levels are the parameters' own 0..1 values (0.75 gain is the plug-in's default); pitch is in
    semitones (-12 to about +7, the playback rate's range of 0.5 to 1.5); shelves are in decibels (-12..+12).
    Setters return the setting so kits read as one line per pad.
*/
struct PadSetting
{
    PadSetting& gain (float v)
    {
        gainValue = v;
        return *this;
    }
    PadSetting& pan (float v)
    {
        panValue = v;
        return *this;
    }
    PadSetting& pitch (float semitones)
    {
        pitchSemitones = semitones;
        return *this;
    }
    PadSetting& transient (float v)
    {
        transientValue = v;
        return *this;
    }
    PadSetting& decay (float v)
    {
        decayValue = v;
        return *this;
    }
    PadSetting& velocityRange (float v)
    {
        velocityRangeValue = v;
        return *this;
    }
    PadSetting& curve (float v)
    {
        velocityCurveValue = v;
        return *this;
    }
    PadSetting& lowShelf (float db)
    {
        lowShelfDb = db;
        return *this;
    }
    PadSetting& highShelf (float db)
    {
        highShelfDb = db;
        return *this;
    }
    PadSetting& send (float v)
    {
        reverbSendValue = v;
        return *this;
    }
    PadSetting& dirt (float v)
    {
        dirtMixValue = v;
        return *this;
    }

    int sound = 0;
    float gainValue = 0.75f;
    float panValue = 0.5f;
    float pitchSemitones = 0.0f;
    float transientValue = 1.0f;
    float decayValue = 1.0f;
    float velocityRangeValue = 1.0f;
    float velocityCurveValue = 0.35f;
    float lowShelfDb = 0.0f;
    float highShelfDb = 0.0f;
    float reverbSendValue = 0.2f;
    float dirtMixValue = 0.1f;
};

/** A pad playing sound with every other setting at the kits' common starting point. */
PadSetting pad (Sound sound);

/** The global controls; tone gains in decibels (-12..+12), the rest the parameters' own 0..1 values. */
struct GlobalSetting
{
    GlobalSetting& volume (float v)
    {
        mainVolume = v;
        return *this;
    }
    GlobalSetting& reverb (float level, float decay)
    {
        reverbLevel = level;
        reverbDecay = decay;
        return *this;
    }
    GlobalSetting& dirt (float level, float squeeze, float distortion)
    {
        dirtLevel = level;
        dirtSqueezeAmount = squeeze;
        dirtDistAmount = distortion;
        return *this;
    }
    GlobalSetting& tone (float lowDb, float midDb, float highDb)
    {
        toneLowDb = lowDb;
        toneMidDb = midDb;
        toneHighDb = highDb;
        return *this;
    }

    float mainVolume = 0.22f;
    float reverbLevel = 0.5f;
    float reverbDecay = 0.25f;
    float dirtLevel = 0.5f;
    float dirtSqueezeAmount = 0.5f;
    float dirtDistAmount = 0.25f;
    float toneLowDb = 0.0f;
    float toneMidDb = 0.0f;
    float toneHighDb = 0.0f;
};

struct Kit
{
    juce::String name;
    Room room = normalRoom;
    Dirt dirtCharacter = midRangePlus;
    GlobalSetting globals;
    std::array<PadSetting, ParameterTables::numPads> pads;
};

struct Bank
{
    /** Folder name below "Factory Presets", with its ordering prefix ("01_Natural Sets"). */
    juce::String folderName;
    std::vector<Kit> kits;
};

/** Every factory bank in folder order; the first kit of the first bank is the start-up preset "Default". */
std::vector<Bank> makeFactoryBanks();

/** The kit's 141 normalised parameter values in parameter index order. Values outside 0..1 are returned as
    they are; checkBanks reports them.
*/
std::array<float, ParameterTables::numParameters> toParameterValues (const Kit& kit);

/** Everything wrong with the tables: sounds, rooms or characters out of range, parameter values outside 0..1,
    names that are not plain preset file names (or would lose a "." in their display name), repeated names.
    Empty when the banks can be written.
*/
juce::StringArray checkBanks (const std::vector<Bank>& banks);

/** The preset's file name inside its bank folder: a two-digit ordering prefix, the kit name, the extension. */
juce::String makePresetFileName (int position, const Kit& kit);
} // namespace factory
