#pragma once

#include "HostOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iosfwd>

class PresetLibrary;

/** One loaded VST3 plug-in instance, driven from the message thread (the host's only thread). */
class PluginSession final
{
public:
    PluginSession();
    ~PluginSession();

    /** Loads the first plug-in class of the bundle, set up for the given rate and block size. */
    bool load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

    /** Restores a state previously written by saveState. False, leaving the plug-in alone, for a file that
        holds no such state (the plug-in would ignore it without a word).
    */
    bool loadState (const juce::File& file, juce::String& error);

    /** Loads a Tambrix preset file as the plug-in's preset manager does: the preset library's header test
        gives the state block, which goes to the plug-in's own state reader. False, leaving the plug-in
        alone, for a file that cannot be read or is no preset.
    */
    bool loadPreset (const juce::File& file, juce::String& error);

    /** Writes the plug-in's host state (its component and controller blocks). */
    bool saveState (const juce::File& file, juce::String& error) const;

    /** Sets one parameter, found by index or by name (exact first, then ignoring case). */
    bool setParameter (const ParameterSetting& setting, juce::String& error);

    /** Opens the plug-in's editor in a top-level window at options.editorScale, waits until the display shows
        it painted, prints "editor window: ID WIDTHxHEIGHT", writes options.editorShotPath (the display's copy of
        the window) and keeps the window open until options.editorUntilPath exists or the window is closed.
        Needs a display.
    */
    bool showEditor (const HostOptions& options, std::ostream& out, juce::String& error);

    /** Description, buses and the parameter list, one parameter per line. */
    void printDescription (std::ostream& out) const;

    /** Renders the notes of options (MIDI file or pattern) into a WAV file and prints a one-line summary. */
    bool render (const HostOptions& options, std::ostream& summary, juce::String& error);

private:
    struct TimedMessage
    {
        juce::int64 sample;
        juce::MidiMessage message;
    };

    bool collectEvents (const HostOptions& options, std::vector<TimedMessage>& events, juce::String& error) const;
    bool applyState (const juce::MemoryBlock& state, const juce::String& source, juce::String& error);
    static void appendPresetIdentity (const PresetLibrary& library, const juce::File& file, juce::MemoryBlock& block);

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double sampleRate = HostOptions::defaultSampleRate;
    int blockSize = HostOptions::defaultBlockSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSession)
};
