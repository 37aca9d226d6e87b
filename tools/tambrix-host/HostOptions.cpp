/*
 * Turns the command line into a HostOptions in one pass over the arguments, followed by checks on
 * how the options combine. Each value is converted and range-checked as its option is met, and the
 * first problem ends the parse with false and a message in error. Values are written straight into
 * the caller's struct, so after a failure it may be partly filled and must not be used. The
 * combination checks wait until the end so that options may come in any order.
 */
#include "HostOptions.h"

#include "common/CommandLine.h"

#include <charconv>
#include <cmath>

namespace
{
// Whole-string conversions: trailing characters, signs where none belong and overflow are all errors.
bool parseInteger (const juce::String& text, int& result)
{
    // Spaces around the number are accepted, while spaces inside it are not. The string must
    // outlive the conversion, as end and ptr point into it.
    const auto utf8 = text.trim().toStdString();
    const auto* end = utf8.data() + utf8.size();
    const auto [ptr, ec] = std::from_chars (utf8.data(), end, result);
    // from_chars stops at the first character it can't use, so ptr must have reached the end:
    // "36x" converts to 36 but leaves the x and is refused. The result may already be overwritten
    // then. A minus sign is accepted here, so ranges are left to the callers.
    return ! utf8.empty() && ec == std::errc() && ptr == end;
}

// Reads decimal or exponent notation, such as "0.5" or "5e-1", with a point whatever the locale.
bool parseReal (const juce::String& text, double& result)
{
    const auto utf8 = text.trim().toStdString();
    const auto* end = utf8.data() + utf8.size();
    const auto [ptr, ec] = std::from_chars (utf8.data(), end, result);
    // from_chars also accepts "inf" and "nan". NaN must be refused here, because the callers test
    // with < and >, which are both false for NaN and would let it through.
    return ! utf8.empty() && ec == std::errc() && ptr == end && std::isfinite (result);
}
} // namespace

// Appends to notes without clearing it, in the order given and not sorted by time. When an item is
// bad, the items before it have already been added. A text without any items succeeds and adds
// nothing.
bool parsePattern (const juce::String& text, std::vector<PatternNote>& notes, juce::String& error)
{
    auto items = juce::StringArray::fromTokens (text, ",", "");

    for (const auto& rawItem : items)
    {
        const auto item = rawItem.trim();

        if (item.isEmpty())
            continue;

        const auto colon = item.indexOfChar (':');
        const auto at = item.indexOfChar ('@');

        PatternNote note;

        if (colon <= 0 || at <= colon + 1 || ! parseInteger (item.substring (0, colon), note.note)
            || ! parseInteger (item.substring (colon + 1, at), note.velocity)
            || ! parseReal (item.substring (at + 1), note.seconds))
        {
            error = "bad pattern item \"" + item + "\" (expected note:velocity@seconds)";
            return false;
        }

        // Velocity 0 is let through, although MIDI treats a note-on with velocity 0 as a note-off.
        if (! juce::isPositiveAndBelow (note.note, 128) || ! juce::isPositiveAndBelow (note.velocity, 128))
        {
            error = "pattern item \"" + item + "\": note and velocity must be 0..127";
            return false;
        }

        if (note.seconds < 0.0 || note.seconds > HostOptions::maxSeconds)
        {
            error =
                "pattern item \"" + item + "\": time must be 0.." + juce::String (HostOptions::maxSeconds) + " seconds";
            return false;
        }

        notes.push_back (note);
    }

    return true;
}

// The result is false with error set, or true with options ready to use; when help was asked for,
// the combination checks are skipped.
bool parseHostOptions (const juce::ArgumentList& args, HostOptions& options, juce::String& error)
{
    auto isRender = false;
    // Options such as --scale have ordinary default values, so the struct can't tell whether they
    // were given. This flag remembers it for the check after the loop.
    auto isEditorOptionGiven = false;

    for (int i = 0; i < args.size(); ++i)
    {
        // A copy, since the next step cuts off an inline value and the messages below should name
        // the bare option.
        auto argument = args[i].text;

        // Cuts "--rate=48000" to "--rate" for the comparisons below. Arguments without the double
        // dash stay whole, so a plug-in path may contain '=', but "-o=FILE" is refused as an
        // unknown option.
        if (argument.startsWith ("--") && argument.containsChar ('='))
            argument = argument.upToFirstOccurrenceOf ("=", false, false);

        // Fetches the option's value, from "--opt=value" or from the next argument.
        auto takeValue = [&] (juce::String& value)
        {
            // Must be read before the value is taken, while args[i] is still the option itself.
            const auto hasInlineValue = args[i].text.containsChar ('=');
            value = takeOptionValue (args, i);

            // An explicit "--opt=" passes with an empty value, and the branch decides what that
            // means. The number parsers refuse it, whereas paths are stored empty.
            if (value.isEmpty() && ! hasInlineValue)
            {
                error = "option " + argument + " needs a value";
                return false;
            }

            return true;
        };

        juce::String value;

        // Fetches a time in seconds, more than 0 and at most maxSeconds.
        auto takeTime = [&] (double& seconds)
        {
            if (! takeValue (value))
                return false;

            // Zero is refused, unlike for --seconds, while exactly maxSeconds is allowed. The
            // number goes directly into the option's field, even when the range test then fails.
            if (! parseReal (value, seconds) || seconds <= 0.0 || seconds > HostOptions::maxSeconds)
            {
                error = argument + " must be a time in seconds from 0 to " + juce::String (HostOptions::maxSeconds);
                return false;
            }

            return true;
        };

        if (argument == "-h" || argument == "--help")
        {
            // Parsing goes on after this, so a later bad argument still makes the whole command
            // line fail.
            options.showHelp = true;
        }
        else if (argument == "--info")
        {
            options.showInfo = true;
        }
        else if (argument == "--render" || argument == "-o")
        {
            if (! takeValue (options.renderPath))
                return false;

            isRender = true;
        }
        else if (argument == "--midi")
        {
            if (! takeValue (options.midiPath))
                return false;
        }
        else if (argument == "--pattern")
        {
            // parsePattern has set error itself when it fails. As it appends, a repeated --pattern
            // adds to the notes of the earlier ones.
            if (! takeValue (value) || ! parsePattern (value, options.pattern, error))
                return false;
        }
        else if (argument == "--rate")
        {
            if (! takeValue (value))
                return false;

            if (! parseReal (value, options.sampleRate) || options.sampleRate < 1.0
                || options.sampleRate > HostOptions::maxSampleRate)
            {
                error = "--rate must be a sample rate in Hz from 1 to " + juce::String (HostOptions::maxSampleRate);
                return false;
            }
        }
        else if (argument == "--block")
        {
            if (! takeValue (value))
                return false;

            if (! parseInteger (value, options.blockSize) || options.blockSize < 1
                || options.blockSize > HostOptions::maxBlockSize)
            {
                error = "--block must be a block size from 1 to " + juce::String (HostOptions::maxBlockSize);
                return false;
            }
        }
        else if (argument == "--seconds")
        {
            if (! takeValue (value))
                return false;

            // Zero is a valid length. Refusing negative numbers matters beyond the range itself,
            // because a negative value in this field means that no length was given.
            if (! parseReal (value, options.seconds) || options.seconds < 0.0
                || options.seconds > HostOptions::maxSeconds)
            {
                error = "--seconds must be a length from 0 to " + juce::String (HostOptions::maxSeconds);
                return false;
            }
        }
        else if (argument == "--bits")
        {
            if (! takeValue (value))
                return false;

            if (! parseInteger (value, options.bitsPerSample)
                || (options.bitsPerSample != 16 && options.bitsPerSample != 24 && options.bitsPerSample != 32))
            {
                error = "--bits must be 16, 24 or 32 (32 writes floats)";
                return false;
            }
        }
        else if (argument == "--set")
        {
            if (! takeValue (value))
                return false;

            // The name may hold '=' itself; the value follows the last one.
            const auto equals = value.lastIndexOfChar ('=');
            ParameterSetting setting;
            double normalised = 0.0;

            // Covers both a missing '=' (index -1) and an empty name (index 0). With
            // "Drive=Wet=0.25" the last '=' is at 9, so the name is "Drive=Wet" and the value
            // 0.25.
            if (equals <= 0 || ! parseReal (value.substring (equals + 1), normalised))
            {
                error = "--set expects PARAMETER=VALUE, got \"" + value + "\"";
                return false;
            }

            // Tested on the double, before it is narrowed to float. Both ends, 0 and 1, are valid.
            if (normalised < 0.0 || normalised > 1.0)
            {
                error = "--set " + value + ": values are normalised, 0 to 1";
                return false;
            }

            setting.parameter = value.substring (0, equals).trim();
            setting.value = static_cast<float> (normalised);
            // Requests are kept in command-line order and repeats aren't merged. Whether the
            // parameter exists can't be known here, since no plug-in is loaded yet.
            options.settings.push_back (setting);
        }
        else if (argument == "--editor-shot")
        {
            // This option and --editor-until don't set isEditorOptionGiven, because they are the
            // ones that request the editor; the flag marks options that depend on such a request.
            if (! takeValue (options.editorShotPath))
                return false;
        }
        else if (argument == "--editor-until")
        {
            if (! takeValue (options.editorUntilPath))
                return false;
        }
        else if (argument == "--editor-final-shot")
        {
            if (! takeValue (options.editorFinalShotPath))
                return false;

            isEditorOptionGiven = true;
        }
        else if (argument == "--scale")
        {
            if (! takeValue (value))
                return false;

            if (! parseReal (value, options.editorScale) || options.editorScale < HostOptions::minEditorScale
                || options.editorScale > HostOptions::maxEditorScale)
            {
                error = "--scale must be from " + juce::String (HostOptions::minEditorScale) + " to "
                        + juce::String (HostOptions::maxEditorScale);
                return false;
            }

            isEditorOptionGiven = true;
        }
        else if (argument == "--editor-timeout")
        {
            if (! takeTime (options.editorTimeoutSeconds))
                return false;

            isEditorOptionGiven = true;
        }
        else if (argument == "--bare-display")
        {
            // A switch without a value, stored inverted: the field is true by default and giving
            // the option turns it off.
            options.createsWindowManagerAtoms = false;
            isEditorOptionGiven = true;
        }
        else if (argument == "--idle")
        {
            // Doesn't count as an editor option, since an idle stay is also possible without a
            // window.
            if (! takeTime (options.idleSeconds))
                return false;
        }
        else if (argument == "--load-state")
        {
            if (! takeValue (options.loadStatePath))
                return false;
        }
        else if (argument == "--preset")
        {
            if (! takeValue (options.presetPath))
                return false;
        }
        else if (argument == "--save-state")
        {
            if (! takeValue (options.saveStatePath))
                return false;
        }
        else if (argument.startsWith ("-") && argument != "-")
        {
            // A lone "-" isn't treated as an option and falls through to the plug-in path below.
            error = "unknown option " + argument;
            return false;
        }
        else if (options.pluginPath.isEmpty())
        {
            options.pluginPath = argument;
        }
        else
        {
            error = "more than one plug-in given (\"" + options.pluginPath + "\", \"" + argument + "\")";
            return false;
        }
    }

    // Comes before the checks so that --help works on its own, without a plug-in path.
    if (options.showHelp)
        return true;

    if (options.pluginPath.isEmpty())
    {
        error = "no plug-in bundle given";
        return false;
    }

    if (options.midiPath.isNotEmpty() && ! options.pattern.empty())
    {
        error = "give either --midi or --pattern, not both";
        return false;
    }

    // The default length is -1 and the parser accepts nothing negative, so a length of 0 or more
    // proves that --seconds was given.
    if (! isRender && (options.midiPath.isNotEmpty() || ! options.pattern.empty() || options.seconds >= 0.0))
    {
        error = "--midi, --pattern and --seconds need --render";
        return false;
    }

    if (isEditorOptionGiven && ! options.isEditorRequested())
    {
        error = "--scale, --editor-final-shot, --editor-timeout and --bare-display need --editor-shot or "
                "--editor-until";
        return false;
    }

    // With nothing else to do, the description is printed. --load-state, --preset and --set don't
    // count as something to do, so a command with just those prints it as well. An explicit --info
    // stays set beside the other actions.
    if (! isRender && options.saveStatePath.isEmpty() && ! options.isEditorRequested() && options.idleSeconds < 0.0)
        options.showInfo = true;

    return true;
}

juce::String getUsageText()
{
    // A raw string, so line breaks and indentation appear exactly as typed. The limits and
    // defaults are written out by hand: 3600, 44100, 512, 0.25..4 and 120 repeat the constants in
    // HostOptions and must be changed together with them.
    return R"(Usage: tambrix-host [options] PLUGIN.vst3

Loads a VST3 plug-in bundle and, in this order: restores a saved state, loads a
Tambrix preset file, sets parameters, opens its editor in a window, prints its
description, saves its state and renders audio. With none of --render,
--save-state and the editor options it prints the description. Only the editor
options need a display.

Options:
  -h, --help                 show this text and exit
  --info                     print the plug-in's description and parameter list
  --load-state FILE          restore the host state saved by --save-state
  --preset FILE              load a Tambrix preset file (.tambrixpreset) the way
                             the plug-in's preset manager loads one, e.g. a
                             factory kit from the product data folder
  --set PARAM=VALUE          set a parameter, by index or by name, to a normalised
                             value 0..1 (repeatable; applied after --load-state
                             and --preset)
  --save-state FILE          write the plug-in's host state after the settings
  --render FILE.wav, -o      render audio to a WAV file
  --midi FILE.mid            play a standard MIDI file (all tracks merged)
  --pattern LIST             play note-ons "note:velocity@seconds,..." on channel 1,
                             e.g. "36:100@0,38:90@0.5"
  --seconds S                length of the render, at most 3600 (default: last
                             event + 1 s, at least 1 s and at most 3600 s)
  --rate HZ                  sample rate (default 44100)
  --block N                  block size in samples (default 512)
  --bits 16|24|32            WAV sample format; 32 writes floats (default 32)
  --editor-shot FILE.png     open the plug-in's editor in a window on the display,
                             wait until it has painted and write the display's
                             copy of the window as a PNG
  --editor-until FILE        open the editor and keep its window open until FILE
                             exists or the window is closed (for scripted input);
                             "editor window: ID WIDTHxHEIGHT" on standard output
                             says that it has painted
  --editor-final-shot FILE.png
                             with --editor-until: the window as it is when the
                             FILE appears, written before it closes
  --scale S                  editor scale, 0.25..4 (default 1): the window is the
                             editor's own size times S
  --editor-timeout S         longest wait for the editor to paint and for the
                             --editor-until file (default 120)
  --bare-display             leave the X display as it is: without it the host
                             first creates the atoms a window manager would
                             (WM_PROTOCOLS, WM_STATE, ...), which a display where
                             no window manager has run lacks
  --idle S                   stay S seconds with nothing playing, then print
                             "idle: S s, cpu C s, resident R MB" (the CPU time
                             the host used over the stay and its resident
                             memory): with the editor options once the window
                             has painted, then also "editor open: T ms", from
                             the request for the editor to its first paint;
                             otherwise after the settings

The render summary (frames, peaks, non-finite samples) goes to standard output.

Exit status: 0 success, 1 the plug-in or a file failed, 2 bad command line.
)";
}
