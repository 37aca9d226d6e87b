/*
 * Describes drum kits in musical units, semitones and decibels beside plain 0..1 settings, and
 * turns them into the flat array of normalised parameters. Three builder functions each fill one
 * bank, and makeFactoryBanks collects them in folder order. toParameterValues is the one place
 * where units are converted, and it does not clamp. checkBanks relies on that: it runs the same
 * conversion on each kit and reports whatever lands outside 0..1. Nothing here calls checkBanks on
 * the built banks, so the caller has to do that before using them. No state is kept between calls.
 */
#include "FactoryKits.h"

#include "presets/PresetLibrary.h"

#include <cmath>
#include <set>

namespace factory
{
// Starts the call chains in the kit tables. Only the sound is chosen here, so a property that a
// chain leaves out keeps the default PadSetting gives it. A change to those defaults therefore
// alters every table entry that relies on them.
PadSetting pad (Sound sound)
{
    PadSetting p;
    p.sound = sound;
    return p;
}

namespace
{
    // Panning is from the drummer's seat: hats to the left, floor tom to the right.
    constexpr float hatSide = 0.34f;
    // Both pan constants go into the pad's pan parameter unconverted, so they must lie in 0..1,
    // with lower values further to the left. The toms fan out from this value: in the Default kit
    // the tom at -3 semitones sits here at 0.68, the one at -1 at 0.6 and the one at +2 at 0.44,
    // so a run down the toms travels to the right.
    constexpr float floorSide = 0.68f;

    // The position of an entry in pads is its pad index, the same index toParameterValues hands to
    // padParameterIndex, so reordering a table moves sounds to other pads. A table with more than
    // numPads entries does not compile. One with fewer does, and the pads at the end are then
    // silently default PadSettings, so count the entries after editing a table.
    Kit makeKit (const juce::String& name,
                 Room room,
                 Dirt dirt,
                 GlobalSetting globals,
                 std::array<PadSetting, ParameterTables::numPads> pads)
    {
        // Filled member by member, so the order in which Kit declares its members does not matter
        // here. All values are stored as given, still in semitones and decibels; a bad one is
        // noticed only when checkBanks converts the kit.
        Kit kit;
        kit.name = name;
        kit.room = room;
        kit.dirtCharacter = dirt;
        kit.globals = globals;
        kit.pads = pads;
        return kit;
    }

    // Builds the mostly acoustic kits, whose order in the vector is the order of the calls below.
    // Some tunings form a set and have to be moved together. In Marching Line the three
    // tomWoodenStick pads stand at -7, -2 and +3 semitones, five apart, which is a fourth each
    // time. Its three bassDrumMallet pads stand at -5, -1 and +3, four apart. Changing one of them
    // alone breaks the spacing.
    Bank makeNaturalSets()
    {
        // The number and underscore are the ordering prefix that checkBanks asks for in a folder
        // name. The kit list starts empty and grows with each push_back; a bank left without kits
        // would be reported as a problem.
        Bank bank { "01_Natural Sets", {} };

        // A balanced acoustic kit in a medium room: the plug-in's start-up sound.
        bank.kits.push_back (makeKit ("Default",
                                      normalRoom,
                                      midRangePlus,
                                      GlobalSetting(),
                                      { pad (bassDrumMallet).gain (0.85f).lowShelf (2.0f).send (0.1f).dirt (0.15f),
                                        pad (snareRimStick).gain (0.6f).pan (0.46f).send (0.2f),
                                        pad (snareStick).gain (0.78f).send (0.3f).dirt (0.2f),
                                        pad (tomHandDamped).gain (0.65f).pan (0.58f).send (0.25f),
                                        pad (snareSideStick).gain (0.55f).pan (0.52f).curve (0.5f).send (0.2f),
                                        pad (tomMallet).gain (0.8f).pan (floorSide).pitch (-3.0f).send (0.25f),
                                        pad (cymbalMutedStick).gain (0.5f).pan (hatSide).decay (0.5f).highShelf (1.5f),
                                        pad (tomWoodenStick).gain (0.75f).pan (0.6f).pitch (-1.0f).send (0.25f),
                                        pad (cymbalMutedMallet).gain (0.45f).pan (hatSide).decay (0.4f),
                                        pad (tomWoodenStick).gain (0.72f).pan (0.44f).pitch (2.0f).send (0.25f),
                                        pad (cymbalOpenMallet).gain (0.55f).pan (0.3f).send (0.35f),
                                        pad (brokenCymbal).gain (0.55f).pan (0.72f).send (0.35f) }));

        // Close-miked and damped: short tom and cymbal tails, a click on the kick, little room.
        bank.kits.push_back (makeKit (
            "Tight Studio",
            darkRoom,
            midRange,
            GlobalSetting().volume (0.19f).reverb (0.35f, 0.1f).tone (1.5f, 0.0f, 1.0f),
            { pad (bassDrumStick).gain (0.85f).decay (0.55f).lowShelf (3.0f).highShelf (1.0f).send (0.04f),
              pad (snareRimStick).gain (0.55f).pan (0.46f).decay (0.6f).send (0.08f),
              pad (snareStick).gain (0.78f).pitch (1.0f).decay (0.6f).highShelf (2.0f).send (0.12f).dirt (0.2f),
              pad (tomHandDamped).gain (0.6f).pan (0.56f).decay (0.5f).send (0.08f),
              pad (snareSideStick).gain (0.5f).pan (0.52f).decay (0.5f).curve (0.55f).send (0.08f),
              pad (tomWoodenStick).gain (0.8f).pan (floorSide).pitch (-4.0f).decay (0.45f).send (0.1f),
              pad (cymbalMutedStick).gain (0.48f).pan (hatSide).decay (0.3f).highShelf (2.0f).send (0.05f),
              pad (tomWoodenStick).gain (0.76f).pan (0.6f).pitch (-1.0f).decay (0.45f).send (0.1f),
              pad (cymbalMutedMallet).gain (0.42f).pan (hatSide).decay (0.25f).send (0.05f),
              pad (tomWoodenStick).gain (0.74f).pan (0.44f).pitch (2.0f).decay (0.45f).send (0.1f),
              pad (cymbalOpenMallet).gain (0.5f).pan (0.3f).decay (0.6f).send (0.12f),
              pad (brokenCymbal).gain (0.5f).pan (0.72f).decay (0.7f).send (0.12f) }));

        // Everything rings into a big room with a long tail; deep toms, mallet snare.
        bank.kits.push_back (makeKit ("Big Hall",
                                      boomyRoom,
                                      lowEnd,
                                      GlobalSetting().volume (0.18f).reverb (0.65f, 0.6f).tone (1.0f, -1.0f, 0.0f),
                                      { pad (bassDrumMallet).gain (0.85f).pitch (-2.0f).send (0.25f).dirt (0.05f),
                                        pad (snareRimStick).gain (0.55f).pan (0.46f).send (0.45f),
                                        pad (snareMallet).gain (0.8f).send (0.55f).dirt (0.05f),
                                        pad (tomHandOpen).gain (0.62f).pan (0.58f).send (0.5f),
                                        pad (snareStick).gain (0.55f).pan (0.52f).curve (0.5f).send (0.45f),
                                        pad (tomMallet).gain (0.82f).pan (floorSide).pitch (-5.0f).send (0.5f),
                                        pad (cymbalMutedStick).gain (0.45f).pan (hatSide).decay (0.6f).send (0.3f),
                                        pad (tomMallet).gain (0.78f).pan (0.6f).pitch (-2.0f).send (0.5f),
                                        pad (cymbalMutedMallet).gain (0.42f).pan (hatSide).decay (0.5f).send (0.3f),
                                        pad (tomMallet).gain (0.75f).pan (0.44f).pitch (1.0f).send (0.5f),
                                        pad (cymbalOpenMallet).gain (0.55f).pan (0.28f).send (0.6f),
                                        pad (brokenCymbal).gain (0.55f).pan (0.74f).send (0.6f) }));

        // Felt mallets only: rounded attacks, a gentle velocity response and a warm room.
        bank.kits.push_back (makeKit (
            "Soft Mallets",
            warmRoom,
            lowEnd,
            GlobalSetting().volume (0.22f).reverb (0.55f, 0.35f).tone (0.0f, 0.0f, -2.0f),
            { pad (bassDrumMallet).gain (0.8f).transient (0.7f).curve (0.25f).send (0.15f).dirt (0.0f),
              pad (trayOnSnare).gain (0.55f).pan (0.45f).transient (0.8f).curve (0.25f).send (0.3f).dirt (0.0f),
              pad (snareMallet).gain (0.75f).transient (0.75f).curve (0.25f).send (0.35f).dirt (0.0f),
              pad (teflonTrayMallet).gain (0.55f).pan (0.6f).transient (0.8f).curve (0.25f).send (0.3f),
              pad (snareMallet).gain (0.55f).pan (0.53f).pitch (2.0f).transient (0.7f).curve (0.3f).send (0.3f),
              pad (tomMallet).gain (0.8f).pan (floorSide).pitch (-4.0f).transient (0.7f).curve (0.25f).send (0.35f),
              pad (cymbalMutedMallet).gain (0.5f).pan (hatSide).decay (0.5f).transient (0.8f).curve (0.25f),
              pad (tomMallet).gain (0.76f).pan (0.6f).pitch (-1.0f).transient (0.7f).curve (0.25f).send (0.35f),
              pad (metalPipeMallet).gain (0.4f).pan (0.3f).pitch (-5.0f).decay (0.6f).curve (0.25f).send (0.3f),
              pad (tomMallet).gain (0.72f).pan (0.44f).pitch (3.0f).transient (0.7f).curve (0.25f).send (0.35f),
              pad (cymbalOpenMallet).gain (0.55f).pan (0.3f).transient (0.6f).curve (0.25f).send (0.45f),
              pad (cymbalOpenMallet)
                  .gain (0.5f)
                  .pan (0.72f)
                  .pitch (-3.0f)
                  .transient (0.5f)
                  .curve (0.25f)
                  .send (0.5f) }));

        // A percussion ensemble spread across the stereo field: hand drums, wood blocks and tray slaps.
        bank.kits.push_back (
            makeKit ("Hand Percussion",
                     brightRoom,
                     midRange,
                     GlobalSetting().volume (0.18f).reverb (0.45f, 0.2f),
                     { pad (tomHandOpen).gain (0.85f).pitch (-5.0f).lowShelf (2.0f).send (0.2f),
                       pad (woodKnobSmall).gain (0.6f).pan (0.25f).send (0.25f).dirt (0.0f),
                       pad (tomHandDamped).gain (0.75f).pan (0.4f).send (0.25f),
                       pad (teflonTrayHand).gain (0.65f).pan (0.62f).send (0.3f),
                       pad (tomHandDamped).gain (0.7f).pan (0.6f).pitch (3.0f).send (0.25f),
                       pad (tomHandOpen).gain (0.78f).pan (0.7f).pitch (-2.0f).send (0.25f),
                       pad (woodKnobLarge).gain (0.6f).pan (0.78f).send (0.25f).dirt (0.0f),
                       pad (tomHandOpen).gain (0.76f).pan (0.35f).pitch (2.0f).send (0.25f),
                       pad (bucketHandleStick).gain (0.45f).pan (0.2f).decay (0.6f).send (0.2f),
                       pad (tomSideStick).gain (0.6f).pan (0.82f).send (0.25f),
                       pad (woodKnobSmall).gain (0.55f).pan (0.15f).pitch (5.0f).send (0.25f).dirt (0.0f),
                       pad (teflonTrayHand).gain (0.6f).pan (0.88f).pitch (-4.0f).send (0.35f) }));

        // A drum line: a pitched set of bass drums, tenor toms tuned in fourths and tight snares.
        bank.kits.push_back (
            makeKit ("Marching Line",
                     brightRoom,
                     midRangePlus,
                     GlobalSetting().volume (0.2f).reverb (0.5f, 0.3f).tone (0.0f, 1.0f, 1.5f),
                     { pad (bassDrumMallet).gain (0.85f).pitch (-5.0f).send (0.2f),
                       pad (snareRimStick).gain (0.62f).pan (0.45f).pitch (2.0f).send (0.25f),
                       pad (snareStick).gain (0.82f).pitch (2.0f).highShelf (2.5f).send (0.3f).dirt (0.15f),
                       pad (bassDrumMallet).gain (0.8f).pan (0.42f).pitch (-1.0f).send (0.2f),
                       pad (snareStick).gain (0.6f).pan (0.55f).pitch (3.0f).curve (0.55f).send (0.25f),
                       pad (tomWoodenStick).gain (0.78f).pan (floorSide).pitch (-7.0f).send (0.3f),
                       pad (snareSideStick).gain (0.6f).pan (hatSide).pitch (2.0f).send (0.2f),
                       pad (tomWoodenStick).gain (0.76f).pan (0.6f).pitch (-2.0f).send (0.3f),
                       pad (bassDrumMallet).gain (0.78f).pan (0.58f).pitch (3.0f).send (0.2f),
                       pad (tomWoodenStick).gain (0.74f).pan (0.44f).pitch (3.0f).send (0.3f),
                       pad (cymbalOpenMallet).gain (0.55f).pan (0.3f).pitch (-1.0f).send (0.35f),
                       pad (cymbalOpenMallet).gain (0.55f).pan (0.7f).pitch (1.0f).send (0.35f) }));

        // Rims, shells and wood: a quiet, dry kit for brushes-and-rimshot grooves.
        bank.kits.push_back (
            makeKit ("Rims and Wood",
                     warmRoom,
                     midRange,
                     GlobalSetting().volume (0.23f).reverb (0.4f, 0.15f).tone (-1.0f, 1.0f, 0.0f),
                     { pad (bassDrumStick).gain (0.8f).decay (0.7f).send (0.1f),
                       pad (tomRimStick).gain (0.6f).pan (0.45f).send (0.2f),
                       pad (snareRimStick).gain (0.75f).send (0.25f),
                       pad (woodKnobLarge).gain (0.6f).pan (0.6f).send (0.2f).dirt (0.0f),
                       pad (snareSideStick).gain (0.6f).pan (0.52f).send (0.2f),
                       pad (tomSideStick).gain (0.72f).pan (floorSide).pitch (-3.0f).send (0.2f),
                       pad (woodKnobSmall).gain (0.55f).pan (hatSide).pitch (2.0f).send (0.15f).dirt (0.0f),
                       pad (tomSideStick).gain (0.7f).pan (0.6f).send (0.2f),
                       pad (bucketHandleStick).gain (0.42f).pan (hatSide).decay (0.5f).send (0.15f),
                       pad (tomRimStick).gain (0.66f).pan (0.42f).pitch (3.0f).send (0.2f),
                       pad (cymbalMutedStick).gain (0.5f).pan (0.3f).decay (0.8f).send (0.25f),
                       pad (cymbalMutedMallet).gain (0.5f).pan (0.72f).send (0.3f) }));

        return bank;
    }

    // Builds the kits that lean on the dirt stage. Each sets the kit-wide dirt values and gives
    // every pad its own dirt amount, so the two have to be balanced together, and the main volume
    // is chosen per kit, from 0.18 in Sub Boom to 0.4 in Crushed. Gated Room depends on a pairing:
    // pad decays around 0.3 cut the drums off while sends of up to 0.8 feed the room. Raising the
    // decays or lowering the sends loses the effect.
    Bank makeProcessed()
    {
        // The last pad of Sub Boom, at -12 semitones, uses up the whole downward range of the
        // pitch parameter: its rate is 0.5 and its value 0. Tuning that pad any lower makes
        // checkBanks report the kit.
        Bank bank { "02_Processed", {} };

        // The whole kit through the widest, hardest dirt and a heavy squeeze.
        bank.kits.push_back (makeKit (
            "Crushed",
            darkRoom,
            broadbandPlus,
            GlobalSetting().volume (0.4f).reverb (0.35f, 0.15f).dirt (0.7f, 0.8f, 0.6f).tone (1.0f, 0.0f, 2.0f),
            { pad (bassDrumMallet).gain (0.85f).send (0.05f).dirt (0.7f),
              pad (snareRimStick).gain (0.55f).pan (0.46f).send (0.1f).dirt (0.5f),
              pad (snareStick).gain (0.78f).send (0.15f).dirt (0.75f),
              pad (teflonTrayHand).gain (0.6f).pan (0.58f).send (0.15f).dirt (0.6f),
              pad (snareMallet).gain (0.6f).pan (0.52f).send (0.1f).dirt (0.6f),
              pad (tomMallet).gain (0.78f).pan (floorSide).pitch (-4.0f).send (0.1f).dirt (0.6f),
              pad (cymbalMutedStick).gain (0.45f).pan (hatSide).decay (0.4f).send (0.05f).dirt (0.5f),
              pad (tomWoodenStick).gain (0.74f).pan (0.6f).pitch (-1.0f).send (0.1f).dirt (0.6f),
              pad (cymbalMutedMallet).gain (0.4f).pan (hatSide).decay (0.35f).send (0.05f).dirt (0.5f),
              pad (tomWoodenStick).gain (0.72f).pan (0.44f).pitch (2.0f).send (0.1f).dirt (0.6f),
              pad (cymbalOpenMallet).gain (0.5f).pan (0.3f).decay (0.7f).send (0.15f).dirt (0.5f),
              pad (brokenCymbal).gain (0.5f).pan (0.72f).send (0.15f).dirt (0.6f) }));

        // Detuned, dull and saturated, as if sampled off an old tape in a basement.
        bank.kits.push_back (makeKit (
            "Lo-Fi Basement",
            darkRoom,
            lowEnd,
            GlobalSetting().volume (0.26f).reverb (0.4f, 0.12f).dirt (0.6f, 0.65f, 0.35f).tone (3.0f, 0.0f, -6.0f),
            { pad (bassDrumStick).gain (0.85f).pitch (-3.0f).decay (0.6f).send (0.08f).dirt (0.5f),
              pad (snareRimStick).gain (0.55f).pan (0.46f).pitch (-3.0f).send (0.12f).dirt (0.4f),
              pad (snareStick).gain (0.78f).pitch (-3.0f).decay (0.55f).highShelf (-3.0f).send (0.15f).dirt (0.5f),
              pad (bucketStick).gain (0.6f).pan (0.58f).pitch (-3.0f).send (0.12f).dirt (0.45f),
              pad (snareSideStick).gain (0.55f).pan (0.52f).pitch (-3.0f).send (0.12f).dirt (0.4f),
              pad (tomWoodenStick).gain (0.78f).pan (floorSide).pitch (-7.0f).decay (0.5f).send (0.12f).dirt (0.45f),
              pad (cymbalMutedStick).gain (0.45f).pan (hatSide).pitch (-3.0f).decay (0.35f).send (0.08f).dirt (0.4f),
              pad (tomWoodenStick).gain (0.75f).pan (0.6f).pitch (-4.0f).decay (0.5f).send (0.12f).dirt (0.45f),
              pad (cymbalMutedMallet).gain (0.4f).pan (hatSide).pitch (-3.0f).decay (0.3f).dirt (0.4f),
              pad (tomWoodenStick).gain (0.72f).pan (0.44f).pitch (-1.0f).decay (0.5f).send (0.12f).dirt (0.45f),
              pad (cymbalOpenMallet).gain (0.5f).pan (0.3f).pitch (-3.0f).decay (0.6f).send (0.15f).dirt (0.4f),
              pad (brokenCymbal).gain (0.5f).pan (0.72f).pitch (-4.0f).decay (0.6f).send (0.15f).dirt (0.45f) }));

        // Low end first: detuned bass drums and toms with boosted lows into the driven low band.
        bank.kits.push_back (makeKit (
            "Sub Boom",
            boomyRoom,
            lowEndPlus,
            GlobalSetting().volume (0.18f).reverb (0.4f, 0.3f).dirt (0.6f, 0.7f, 0.4f).tone (2.0f, -1.0f, 0.0f),
            { pad (bassDrumMallet).gain (0.9f).pitch (-7.0f).lowShelf (6.0f).send (0.08f).dirt (0.5f),
              pad (snareRimStick).gain (0.55f).pan (0.46f).send (0.2f).dirt (0.2f),
              pad (snareStick).gain (0.75f).pitch (-2.0f).lowShelf (3.0f).send (0.25f).dirt (0.35f),
              pad (bassDrumStick).gain (0.78f).pan (0.55f).pitch (-4.0f).lowShelf (4.0f).send (0.1f).dirt (0.45f),
              pad (snareMallet).gain (0.6f).pan (0.52f).pitch (-3.0f).send (0.2f).dirt (0.3f),
              pad (tomMallet).gain (0.8f).pan (floorSide).pitch (-10.0f).lowShelf (4.0f).send (0.2f).dirt (0.45f),
              pad (cymbalMutedStick).gain (0.45f).pan (hatSide).decay (0.4f).send (0.1f).dirt (0.1f),
              pad (tomMallet).gain (0.78f).pan (0.6f).pitch (-7.0f).lowShelf (3.0f).send (0.2f).dirt (0.45f),
              pad (cymbalMutedMallet).gain (0.4f).pan (hatSide).decay (0.35f).send (0.1f).dirt (0.1f),
              pad (tomMallet).gain (0.76f).pan (0.44f).pitch (-4.0f).lowShelf (2.0f).send (0.2f).dirt (0.45f),
              pad (cymbalOpenMallet).gain (0.5f).pan (0.3f).pitch (-2.0f).send (0.3f).dirt (0.15f),
              pad (bassDrumMallet).gain (0.75f).pan (0.7f).pitch (-12.0f).lowShelf (6.0f).send (0.3f).dirt (0.5f) }));

        // Mild, even saturation on every pad and a soft squeeze, like a warm tape machine.
        bank.kits.push_back (makeKit (
            "Tape Saturated",
            warmRoom,
            midRange,
            GlobalSetting().volume (0.3f).reverb (0.45f, 0.25f).dirt (0.55f, 0.6f, 0.3f).tone (1.0f, 1.0f, -2.0f),
            { pad (bassDrumMallet).gain (0.85f).lowShelf (1.5f).send (0.1f).dirt (0.45f),
              pad (snareRimStick).gain (0.58f).pan (0.46f).send (0.2f).dirt (0.45f),
              pad (snareStick).gain (0.78f).send (0.25f).dirt (0.45f),
              pad (tomHandDamped).gain (0.62f).pan (0.58f).send (0.25f).dirt (0.45f),
              pad (snareSideStick).gain (0.55f).pan (0.52f).send (0.2f).dirt (0.45f),
              pad (tomMallet).gain (0.8f).pan (floorSide).pitch (-3.0f).send (0.25f).dirt (0.45f),
              pad (cymbalMutedStick).gain (0.48f).pan (hatSide).decay (0.5f).send (0.15f).dirt (0.45f),
              pad (tomWoodenStick).gain (0.75f).pan (0.6f).pitch (-1.0f).send (0.25f).dirt (0.45f),
              pad (cymbalMutedMallet).gain (0.44f).pan (hatSide).decay (0.4f).send (0.15f).dirt (0.45f),
              pad (tomWoodenStick).gain (0.72f).pan (0.44f).pitch (2.0f).send (0.25f).dirt (0.45f),
              pad (cymbalOpenMallet).gain (0.52f).pan (0.3f).send (0.3f).dirt (0.45f),
              pad (brokenCymbal).gain (0.52f).pan (0.72f).send (0.3f).dirt (0.45f) }));

        // Cut-off drums sent hard into a short, dense room: the gated-reverb drum sound.
        bank.kits.push_back (makeKit (
            "Gated Room",
            boomyRoom,
            midRangePlus,
            GlobalSetting().volume (0.21f).reverb (0.75f, 0.08f).dirt (0.5f, 0.75f, 0.2f).tone (1.0f, 0.0f, 1.0f),
            { pad (bassDrumMallet).gain (0.85f).decay (0.35f).lowShelf (2.0f).send (0.3f).dirt (0.3f),
              pad (snareRimStick).gain (0.55f).pan (0.46f).decay (0.4f).send (0.4f).dirt (0.2f),
              pad (snareStick).gain (0.8f).decay (0.3f).send (0.8f).dirt (0.35f),
              pad (tomHandDamped).gain (0.62f).pan (0.58f).decay (0.35f).send (0.6f).dirt (0.2f),
              pad (snareMallet).gain (0.65f).pan (0.52f).decay (0.3f).send (0.7f).dirt (0.3f),
              pad (tomMallet).gain (0.8f).pan (floorSide).pitch (-4.0f).decay (0.3f).send (0.7f).dirt (0.3f),
              pad (cymbalMutedStick).gain (0.46f).pan (hatSide).decay (0.3f).send (0.1f).dirt (0.1f),
              pad (tomMallet).gain (0.78f).pan (0.6f).pitch (-1.0f).decay (0.3f).send (0.7f).dirt (0.3f),
              pad (cymbalMutedMallet).gain (0.42f).pan (hatSide).decay (0.3f).send (0.1f).dirt (0.1f),
              pad (tomMallet).gain (0.76f).pan (0.44f).pitch (2.0f).decay (0.3f).send (0.7f).dirt (0.3f),
              pad (cymbalOpenMallet).gain (0.5f).pan (0.3f).decay (0.6f).send (0.3f).dirt (0.1f),
              pad (brokenCymbal).gain (0.5f).pan (0.72f).decay (0.6f).send (0.3f).dirt (0.15f) }));

        // Bright and brittle: the top octaves driven, lows left clean.
        bank.kits.push_back (makeKit (
            "Sharp Edges",
            brightRoom,
            highEndPlus,
            GlobalSetting().volume (0.3f).reverb (0.45f, 0.2f).dirt (0.6f, 0.6f, 0.45f).tone (-1.0f, 0.0f, 2.0f),
            { pad (bassDrumStick).gain (0.85f).highShelf (2.0f).send (0.08f).dirt (0.2f),
              pad (tomRimStick).gain (0.58f).pan (0.46f).send (0.2f).dirt (0.5f),
              pad (snareStick).gain (0.76f).pitch (1.0f).highShelf (3.0f).send (0.25f).dirt (0.6f),
              pad (teflonTrayHand).gain (0.6f).pan (0.58f).send (0.2f).dirt (0.5f),
              pad (snareRimStick).gain (0.58f).pan (0.52f).pitch (2.0f).send (0.2f).dirt (0.5f),
              pad (tomWoodenStick).gain (0.78f).pan (floorSide).pitch (-3.0f).send (0.2f).dirt (0.3f),
              pad (cymbalMutedStick).gain (0.44f).pan (hatSide).decay (0.35f).highShelf (2.0f).dirt (0.6f),
              pad (tomWoodenStick).gain (0.75f).pan (0.6f).send (0.2f).dirt (0.3f),
              pad (crowbarMetalStick).gain (0.38f).pan (hatSide).pitch (3.0f).decay (0.2f).dirt (0.5f),
              pad (tomWoodenStick).gain (0.72f).pan (0.44f).pitch (3.0f).send (0.2f).dirt (0.3f),
              pad (cymbalOpenMallet).gain (0.48f).pan (0.3f).send (0.25f).dirt (0.55f),
              pad (brokenCymbal).gain (0.48f).pan (0.72f).send (0.25f).dirt (0.6f) }));

        return bank;
    }

    // Builds the kits of struck metal, trays and buckets. Pipe Gamelan has the least freedom: its
    // scale runs -12, -10, -8, -5, -3, then a pad left at the default pitch, then 2, 4 and 7
    // semitones. The ends almost fill the pitch parameter, with -12 giving 0 and +7 giving about
    // 0.998. The next scale step, +9, would need a rate of 1.682 and a value of 1.182, which is
    // out of range.
    Bank makeFoundMetal()
    {
        // The pipes of Pipe Gamelan also climb across the stereo field, from pan 0.2 to 0.84 in
        // steps of 0.08, while their gains fall from 0.35 to 0.24. A pipe added to the scale or
        // taken out needs both series adjusted as well as the tuning.
        Bank bank { "03_Found Metal", {} };

        // A junkyard kit: a real bass drum under crowbars, shovels, pipes and buckets.
        bank.kits.push_back (
            makeKit ("Scrapyard",
                     coldRoom,
                     midRangePlus,
                     GlobalSetting().volume (0.23f).reverb (0.5f, 0.3f).dirt (0.5f, 0.55f, 0.3f),
                     { pad (bassDrumMallet).gain (0.85f).pitch (-3.0f).send (0.15f).dirt (0.2f),
                       pad (crowbarStick).gain (0.5f).pan (0.45f).decay (0.5f).send (0.2f),
                       pad (shovelStick).gain (0.72f).pan (0.55f).send (0.3f).dirt (0.2f),
                       pad (bucketStick).gain (0.7f).pan (0.6f).send (0.25f),
                       pad (shovelMetalStick).gain (0.55f).pan (0.4f).decay (0.6f).send (0.25f),
                       pad (bucketStick).gain (0.78f).pan (floorSide).pitch (-5.0f).send (0.25f).dirt (0.2f),
                       pad (bucketHandleStick).gain (0.45f).pan (hatSide).decay (0.4f).send (0.15f),
                       pad (metalPipeStick).gain (0.55f).pan (0.62f).send (0.3f),
                       pad (crowbarMetalStick).gain (0.4f).pan (hatSide).decay (0.3f).send (0.15f),
                       pad (metalPipeMallet).gain (0.55f).pan (0.4f).pitch (3.0f).send (0.3f),
                       pad (teflonTrayMallet).gain (0.55f).pan (0.28f).send (0.35f),
                       pad (brokenCymbal).gain (0.52f).pan (0.74f).send (0.35f).dirt (0.2f) }));

        // Pipes tuned to a major pentatonic scale over two octaves of their own pitch, ringing into a cold hall.
        bank.kits.push_back (
            makeKit ("Pipe Gamelan",
                     coldRoom,
                     lowEnd,
                     GlobalSetting().volume (0.17f).reverb (0.6f, 0.55f).tone (0.0f, 1.0f, -1.0f),
                     { pad (metalPipeMallet).gain (0.35f).pan (0.2f).pitch (-12.0f).send (0.4f).dirt (0.0f),
                       pad (metalPipeMallet).gain (0.34f).pan (0.28f).pitch (-10.0f).send (0.4f).dirt (0.0f),
                       pad (metalPipeMallet).gain (0.33f).pan (0.36f).pitch (-8.0f).send (0.4f).dirt (0.0f),
                       pad (metalPipeMallet).gain (0.32f).pan (0.44f).pitch (-5.0f).send (0.4f).dirt (0.0f),
                       pad (metalPipeMallet).gain (0.31f).pan (0.52f).pitch (-3.0f).send (0.4f).dirt (0.0f),
                       pad (metalPipeMallet).gain (0.30f).pan (0.6f).send (0.4f).dirt (0.0f),
                       pad (metalPipeStick).gain (0.25f).pan (0.68f).pitch (2.0f).send (0.4f).dirt (0.0f),
                       pad (metalPipeStick).gain (0.25f).pan (0.76f).pitch (4.0f).send (0.4f).dirt (0.0f),
                       pad (metalPipeStick).gain (0.24f).pan (0.84f).pitch (7.0f).send (0.4f).dirt (0.0f),
                       pad (shovelMallet).gain (0.31f).pan (0.4f).pitch (-5.0f).send (0.45f).dirt (0.0f),
                       pad (crowbarMetalStick).gain (0.23f).pan (0.6f).pitch (-3.0f).send (0.5f).dirt (0.0f),
                       pad (bassDrumMallet).gain (0.38f).pitch (-5.0f).transient (0.6f).send (0.3f).dirt (0.0f) }));

        // Street-drummer set: bucket bottoms for kick and toms, tray slaps for the backbeat.
        bank.kits.push_back (makeKit (
            "Bucket Band",
            normalRoom,
            midRange,
            GlobalSetting().volume (0.21f).reverb (0.4f, 0.15f).dirt (0.5f, 0.6f, 0.25f).tone (2.0f, 0.0f, 0.0f),
            { pad (bucketStick).gain (0.88f).pitch (-7.0f).lowShelf (5.0f).send (0.1f).dirt (0.3f),
              pad (bucketHandleStick).gain (0.55f).pan (0.45f).send (0.15f),
              pad (teflonTrayHand).gain (0.75f).send (0.25f).dirt (0.2f),
              pad (teflonTrayMallet).gain (0.6f).pan (0.58f).send (0.2f),
              pad (bucketStick).gain (0.6f).pan (0.52f).pitch (2.0f).curve (0.5f).send (0.15f),
              pad (bucketStick).gain (0.78f).pan (floorSide).pitch (-4.0f).send (0.2f).dirt (0.2f),
              pad (bucketHandleStick).gain (0.45f).pan (hatSide).pitch (3.0f).decay (0.35f).send (0.1f),
              pad (bucketStick).gain (0.74f).pan (0.6f).pitch (-2.0f).send (0.2f),
              pad (shovelMetalStick).gain (0.42f).pan (hatSide).decay (0.3f).send (0.1f),
              pad (bucketStick).gain (0.72f).pan (0.44f).pitch (1.0f).send (0.2f),
              pad (shovelStick).gain (0.55f).pan (0.3f).send (0.3f),
              pad (crowbarStick).gain (0.5f).pan (0.72f).send (0.3f) }));

        // Trays rattling on a snare and on their own, with the high end driven.
        bank.kits.push_back (makeKit (
            "Tray Rattle",
            brightRoom,
            highEnd,
            GlobalSetting().volume (0.23f).reverb (0.45f, 0.25f).dirt (0.55f, 0.5f, 0.35f),
            { pad (bassDrumStick).gain (0.85f).send (0.1f).dirt (0.15f),
              pad (teflonTrayHand).gain (0.55f).pan (0.45f).pitch (3.0f).send (0.2f).dirt (0.3f),
              pad (trayOnSnare).gain (0.78f).send (0.3f).dirt (0.35f),
              pad (teflonTrayHand).gain (0.65f).pan (0.6f).send (0.25f).dirt (0.3f),
              pad (trayOnSnare).gain (0.58f).pan (0.52f).pitch (2.0f).curve (0.5f).send (0.25f).dirt (0.3f),
              pad (teflonTrayMallet).gain (0.72f).pan (floorSide).pitch (-5.0f).send (0.3f).dirt (0.25f),
              pad (trayOnSnare).gain (0.45f).pan (hatSide).pitch (5.0f).decay (0.3f).send (0.1f).dirt (0.3f),
              pad (teflonTrayMallet).gain (0.7f).pan (0.6f).pitch (-2.0f).send (0.3f).dirt (0.25f),
              pad (teflonTrayHand).gain (0.42f).pan (hatSide).pitch (5.0f).decay (0.25f).send (0.1f).dirt (0.3f),
              pad (teflonTrayMallet).gain (0.68f).pan (0.44f).pitch (2.0f).send (0.3f).dirt (0.25f),
              pad (cymbalOpenMallet).gain (0.5f).pan (0.3f).send (0.35f).dirt (0.3f),
              pad (brokenCymbal).gain (0.5f).pan (0.72f).send (0.35f).dirt (0.35f) }));

        // Crowbars and shovels struck with metal: an anvil chorus, squeezed hard.
        bank.kits.push_back (makeKit (
            "Anvil Chorus",
            darkRoom,
            midRangePlus,
            GlobalSetting().volume (0.3f).reverb (0.5f, 0.35f).dirt (0.6f, 0.8f, 0.4f).tone (1.0f, 1.0f, -1.0f),
            { pad (bassDrumMallet).gain (0.85f).pitch (-4.0f).send (0.15f).dirt (0.35f),
              pad (crowbarMetalStick).gain (0.5f).pan (0.42f).pitch (-2.0f).decay (0.6f).send (0.25f).dirt (0.3f),
              pad (shovelMetalStick).gain (0.72f).send (0.3f).dirt (0.4f),
              pad (crowbarStick).gain (0.55f).pan (0.6f).send (0.25f).dirt (0.3f),
              pad (shovelMallet).gain (0.6f).pan (0.52f).send (0.25f).dirt (0.3f),
              pad (shovelMallet).gain (0.72f).pan (floorSide).pitch (-7.0f).send (0.3f).dirt (0.35f),
              pad (crowbarMetalStick).gain (0.42f).pan (hatSide).pitch (4.0f).decay (0.25f).send (0.1f).dirt (0.3f),
              pad (shovelStick).gain (0.68f).pan (0.6f).pitch (-3.0f).send (0.3f).dirt (0.35f),
              pad (crowbarStick).gain (0.4f).pan (hatSide).pitch (5.0f).decay (0.2f).send (0.1f).dirt (0.3f),
              pad (shovelStick).gain (0.66f).pan (0.44f).pitch (2.0f).send (0.3f).dirt (0.35f),
              pad (metalPipeStick).gain (0.5f).pan (0.28f).pitch (-5.0f).send (0.4f).dirt (0.25f),
              pad (crowbarMetalStick).gain (0.5f).pan (0.74f).pitch (-7.0f).send (0.45f).dirt (0.3f) }));

        return bank;
    }

    // Twelve semitones double the rate, so 0 semitones gives rate 1 and value 0.5, and -3 gives
    // rate 0.841 and value 0.341. The range is lopsided because the value is linear in rate, not
    // in pitch: 0..1 covers rates 0.5 to 1.5, which is from -12 to just over +7 semitones. An
    // input of +8 returns 1.087. The result is not clamped, so that checkBanks can see such a
    // mistake instead of having it quietly retuned.
    float semitonesToPitchValue (float semitones)
    {
        // The voice plays at rate pitch + 0.5, so the parameter is the wanted rate less 0.5.
        return (float) (std::pow (2.0, semitones / 12.0) - 0.5);
    }

    // A straight line with 0 dB in the middle: 0 gives 0.5, +6 gives 18 / 24 = 0.75, -6 gives
    // 0.25, and the two ends give exactly 0 and 1. Beyond 12 dB either way the result leaves 0..1
    // and is passed on as it is. The pad shelves and the three tone gains share this function, so
    // changing the span for one of them changes it for all.
    float decibelsToShelfValue (float db)
    {
        // Shelf and tone gains span -12..+12 dB over the parameter's 0..1.
        return (db + 12.0f) / 24.0f;
    }
} // namespace

// Every call builds the banks afresh, so the caller owns the result and may alter it. The order
// here agrees with the number prefixes of the folder names; a new bank should keep the two in
// step. The kits come back unchecked.
std::vector<Bank> makeFactoryBanks()
{
    return { makeNaturalSets(), makeProcessed(), makeFoundMetal() };
}

// Works only on its argument and can be called for any kit, valid or not. The kit's name, room and
// dirt character and the sound of each pad are not part of the array, so a writer of presets has
// to take those from the Kit itself. As an example, the first pad of Sub Boom, with gain 0.9, -7
// semitones and a +6 dB low shelf, yields 0.9, 0.167 and 0.75.
std::array<float, ParameterTables::numParameters> toParameterValues (const Kit& kit)
{
    using namespace ParameterTables;

    // The braces set every element to 0, so an index that no line below writes holds 0 rather than
    // an undefined number. That also means a forgotten parameter passes the range test in
    // checkBanks: a parameter added to the tables needs its own assignment here.
    std::array<float, numParameters> values {};
    const auto& g = kit.globals;

    // These six are written in the kit tables on the parameter's own 0..1 scale and are copied
    // without conversion.
    values[mainVolume] = g.mainVolume;
    values[reverbLevel] = g.reverbLevel;
    values[reverbDecay] = g.reverbDecay;
    values[dirtLevel] = g.dirtLevel;
    values[dirtSqueezeAmount] = g.dirtSqueezeAmount;
    values[dirtDistAmount] = g.dirtDistAmount;
    // The tone gains are held in decibels, so they need the shelf conversion. Copied directly, a
    // flat 0 dB would become value 0, which is the full 12 dB cut. Converted, the 1.5 dB used in
    // Tight Studio becomes 13.5 / 24 = 0.5625.
    values[toneLowGain] = decibelsToShelfValue (g.toneLowDb);
    values[toneMidGain] = decibelsToShelfValue (g.toneMidDb);
    values[toneHighGain] = decibelsToShelfValue (g.toneHighDb);

    // Each pad has the same set of rows, and padParameterIndex combines pad and row into the flat
    // index. All numPads pads are written, including any that a short kit table left at their
    // defaults.
    for (int p = 0; p < numPads; ++p)
    {
        const auto& s = kit.pads[(size_t) p];
        // The explicit float& return type is what makes the assignments below work: with a deduced
        // type the lambda would return a copy of the element, which cannot be assigned to. It
        // captures the loop's pad number by reference, so it is made anew for each pad and must
        // not be kept beyond the iteration.
        const auto at = [&] (int row) -> float& { return values[(size_t) padParameterIndex (p, row)]; };

        at (padGain) = s.gainValue;
        at (padPan) = s.panValue;
        // Pitch is the one pad property that is not linear in the number written in the table. A
        // pad without any transposition must end up at 0.5 here, not at 0, which would play it an
        // octave down.
        at (padPitch) = semitonesToPitchValue (s.pitchSemitones);
        at (padTransient) = s.transientValue;
        at (padDecay) = s.decayValue;
        // The velocity range, like the other pad values assigned without a conversion call, has to
        // be on the parameter's 0..1 scale already.
        at (padVelocityRange) = s.velocityRangeValue;
        at (padVelocityGainCurve) = s.velocityCurveValue;
        // Both pad shelves go through the same decibel mapping as the tone gains, so a pad with 0
        // dB of shelf gets 0.5 and has as much room to boost as to cut.
        at (padLowShelfGain) = decibelsToShelfValue (s.lowShelfDb);
        at (padHighShelfGain) = decibelsToShelfValue (s.highShelfDb);
        at (padReverbSendGain) = s.reverbSendValue;
        at (padDirtMix) = s.dirtMixValue;
    }

    return values;
}

// Collects every problem in all banks instead of stopping at the first, so one run shows the whole
// list. The tests do not depend on one another, and one faulty entry can produce several messages.
// The banks are only read; nothing is corrected.
juce::StringArray checkBanks (const std::vector<Bank>& banks)
{
    juce::StringArray problems;
    std::set<juce::String> bankNames;

    for (const auto& bank : banks)
    {
        // Messages and the duplicate test use the name as PresetLibrary displays it, so the result
        // agrees with what that class makes of the folder name rather than with a second parser
        // here.
        const auto displayName = PresetLibrary::makeDisplayName (bank.folderName, false);

        // Three conditions share one message: the display name comes back as the placeholder text,
        // it comes back empty, or the complete folder name, prefix included, is not a valid preset
        // name. The placeholder is compared as literal text, so it has to stay equal to the one
        // PresetLibrary returns.
        if (displayName == "Unknown name" || displayName.isEmpty()
            || ! PresetLibrary::isValidPresetName (bank.folderName))
            problems.add ("bank folder " + bank.folderName + " needs an ordering prefix and a plain name");

        // insert reports false in second when the name is in the set already. The comparison uses
        // display names, so two different folder names that would be shown alike are caught. It
        // also runs for banks rejected above, so two folders that both yield the placeholder are
        // reported as duplicates too.
        if (! bankNames.insert (displayName).second)
            problems.add ("bank " + displayName + " appears twice");

        // An empty bank is only reported; the kit loop below then has nothing to do and the check
        // goes on with the next bank.
        if (bank.kits.empty())
            problems.add ("bank " + displayName + " is empty");

        // Created anew for each bank, so the same kit name may appear in two banks but not twice
        // in one.
        std::set<juce::String> kitNames;

        for (const auto& kit : bank.kits)
        {
            // The prefix of every kit message, bank and kit joined by a slash, so that a line in
            // the combined list can be traced to its table.
            const auto where = displayName + "/" + kit.name + ": ";

            // The dot is tested separately from isValidPresetName because makePresetFileName puts
            // a dot and the extension after the name, so one inside the name would come before the
            // real extension.
            if (! PresetLibrary::isValidPresetName (kit.name) || kit.name.containsChar ('.'))
                problems.add (where + "not a plain preset name (no \".\" either: display names drop it)");

            // The set holds lower-case forms, so "Big Hall" and "big hall" count as the same name,
            // while the message still shows the spelling used in the kit.
            if (! kitNames.insert (kit.name.toLowerCase()).second)
                problems.add (where + "name used twice in the bank (file names ignore case)");

            // numRooms is the count and therefore the first invalid value; the highest valid room
            // is numRooms - 1. The dirt character and the pad sounds are tested in the same way.
            if (kit.room < 0 || kit.room >= numRooms)
                problems.add (where + "room out of range");

            if (kit.dirtCharacter < 0 || kit.dirtCharacter >= numDirtCharacters)
                problems.add (where + "dirt character out of range");

            // Pads are numbered from 0 in the message, matching their position in the kit table.
            // Each bad pad gets its own message.
            for (size_t p = 0; p < kit.pads.size(); ++p)
                if (kit.pads[p].sound < 0 || kit.pads[p].sound >= numSounds)
                    problems.add (where + "pad " + juce::String ((int) p) + " plays a sound out of range");

            // Goes through the real conversion, so the limits on semitones and decibels are not
            // written down a second time here. It is fine to call it after a failed room, dirt or
            // sound test, because it uses none of those three as an index.
            const auto values = toParameterValues (kit);

            // The limits themselves are allowed: -12 semitones gives 0 and +12 dB gives 1. The
            // condition is a negated "inside" test rather than an "outside" one because a NaN
            // fails every comparison, so in this form it is reported, whereas value < 0 || value >
            // 1 would let it pass. The message names the flat parameter index; padParameterIndex
            // shows which pad and row it belongs to.
            for (size_t i = 0; i < values.size(); ++i)
                if (! (values[i] >= 0.0f && values[i] <= 1.0f))
                    problems.add (where + "parameter " + juce::String ((int) i) + " is " + juce::String (values[i])
                                  + ", outside 0..1");
        }
    }

    // An empty list means that all banks passed. An empty vector of banks gives the same result,
    // since there is nothing to complain about.
    return problems;
}

// position counts from 0 and the number in the name from 1: position 0 with the kit "Default"
// starts "01_Default.", position 11 starts with "12_". Two digits keep names in kit order when
// sorted as text, up to 99 kits; position 99 gives "100", since padding adds characters but never
// removes any. The kit name is inserted unchanged, so it should have passed checkBanks first.
juce::String makePresetFileName (int position, const Kit& kit)
{
    return juce::String (position + 1).paddedLeft ('0', 2) + "_" + kit.name + "." + PresetLibrary::fileExtension;
}
} // namespace factory
