#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

/** One note-on of a command-line pattern ("note:velocity@seconds"). */
struct PatternNote
{
    int note = 60;
    int velocity = 100;
    double seconds = 0.0;
};

/** One --set request: a parameter given by index or name, and the normalised value to give it. */
struct ParameterSetting
{
    juce::String parameter;
    float value = 0.0f;
};

/** Everything the command line asks for. */
struct HostOptions
{
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr int defaultBlockSize = 512;
    static constexpr int maxBlockSize = 1 << 20;
    static constexpr double maxSampleRate = 1536000.0;
    static constexpr double maxSeconds = 3600.0;
    static constexpr double minEditorScale = 0.25;
    static constexpr double maxEditorScale = 4.0;
    static constexpr double defaultEditorTimeoutSeconds = 120.0;

    bool isHelpRequested() const noexcept { return showHelp; }

    /** True when the editor is to be opened in a window. */
    bool isEditorRequested() const noexcept { return editorShotPath.isNotEmpty() || editorUntilPath.isNotEmpty(); }

    bool showHelp = false;
    bool showInfo = false;
    juce::String pluginPath;
    juce::String loadStatePath;
    juce::String presetPath;
    juce::String saveStatePath;
    juce::String renderPath;
    juce::String midiPath;
    std::vector<PatternNote> pattern;
    std::vector<ParameterSetting> settings;
    double sampleRate = defaultSampleRate;
    int blockSize = defaultBlockSize;
    double seconds = -1.0; // negative: long enough for the last event plus one second
    int bitsPerSample = 32;
    juce::String editorShotPath;
    juce::String editorUntilPath;
    juce::String editorFinalShotPath;
    double editorScale = 1.0;
    double editorTimeoutSeconds = defaultEditorTimeoutSeconds;

    /** False leaves the display as a bare server has it: the host then creates none of the atoms a window
        manager would, as many third-party hosts don't, and the plug-in must get by on its own.
    */
    bool createsWindowManagerAtoms = true;
    double idleSeconds = -1.0; // negative: no idle stay
};

/** Parses the arguments after the program name. On failure returns false and describes the problem in error. */
bool parseHostOptions (const juce::ArgumentList& args, HostOptions& options, juce::String& error);

/** Parses "note:velocity@seconds[,...]" (notes and velocities 0..127, seconds finite and not negative). */
bool parsePattern (const juce::String& text, std::vector<PatternNote>& notes, juce::String& error);

/** The --help text. */
juce::String getUsageText();
