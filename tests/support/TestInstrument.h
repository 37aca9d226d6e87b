#pragma once

#include <juce_core/juce_core.h>

/** A small instrument archive for processor and integration tests, built in memory in a few milliseconds.

    It has the real instrument's keyset layout in miniature: one keyset per sound index 0..29 (two for the
    sounds with variants), numLayers velocity layers each, overlap 1 so that every velocity 1..127 has a
    sample, both numbered entries and "samples" lists, both play modes, mono and stereo, compressed streams
    and WAV files. Every sample is a short decaying sine whose frequency tells the sound and variant and
    whose level tells the layer, so a test can recognise what played from the output alone.
*/
struct TestInstrument
{
    static constexpr int numSounds = 30;
    static constexpr int numLayers = 4;
    static constexpr int numFrames = 2205; // 50 ms at 44.1 kHz
    static constexpr float overlap = 1.0f;
    static constexpr const char* archivePath = "appdata/TambrixInstrument.zta";

    /** Sounds 28 and 29 are WAV files ("ztpcm" false); all others are compressed streams. */
    static bool isWav (int sound) noexcept { return sound >= 28; }

    /** Sounds 6, 20 and 29 are stereo; the right channel is the left one inverted. */
    static int numChannels (int sound) noexcept { return sound == 6 || sound == 20 || sound == 29 ? 2 : 1; }

    /** Even sounds play round robin, odd ones at random. */
    static bool isRoundRobin (int sound) noexcept { return sound % 2 == 0; }

    /** Sounds 1, 4, 7, ... name their samples in a "samples" list; the others use numbered entries. */
    static bool usesSampleList (int sound) noexcept { return sound % 3 == 1; }

    /** Sounds 0 and 18 have a second keyset on the same sound index (a second variant of every layer). */
    static int numVariants (int sound) noexcept { return sound == 0 || sound == 18 ? 2 : 1; }

    /** The frequency that marks a sound's variant: 200 Hz + 25 Hz per sound, + 10 Hz for variant 1. */
    static double frequencyOf (int sound, int variant) noexcept { return 200.0 + 25.0 * sound + 10.0 * variant; }

    /** The stored 16-bit value of a frame: peak 6000 x (layer + 1), layer 0 softest; channel 1 inverted. */
    static int storedValue (int sound, int layer, int variant, int channel, int frame) noexcept;

    /** The same value as a voice reads it: storedValue / 32767. */
    static float sampleValue (int sound, int layer, int variant, int channel, int frame) noexcept
    {
        return (float) storedValue (sound, layer, variant, channel, frame) / 32767.0f;
    }

    /** The whole archive: "instrument.json" and every sample entry. */
    static juce::MemoryBlock makeArchive();

    /** Writes the archive to dataFolder/appdata/TambrixInstrument.zta (creating the folders) and returns
        that file; an empty juce::File when it cannot be written.
    */
    static juce::File writeArchive (const juce::File& dataFolder);
};
