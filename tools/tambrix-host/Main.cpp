/*
 * Runs one host session from the command line: the arguments become options, and a single plug-in
 * session works through them in a fixed order. The steps share one error string, and the first to
 * fail ends the run with its exit code. Help is answered before the framework is initialised.
 */
#include "HostOptions.h"
#include "PluginSession.h"
#include "ProcessUsage.h"
#include "WindowGrab.h"
#include "common/CommandLine.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
enum ExitCode
{
    success = 0,
    failure = 1,
    usageError = 2
};

int fail (const juce::String& message, int code)
{
    std::cerr << "tambrix-host: " << message.toStdString() << '\n';

    if (code == usageError)
        std::cerr << "Try 'tambrix-host --help'.\n";

    return code;
}

juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// State, preset and single settings are applied in that order, so a setting overrides the same
// value from a preset or state file. Saving and rendering come last and see the result of all
// three.
int run (const HostOptions& options)
{
    PluginSession session;
    juce::String error;

    if (! session.load (resolve (options.pluginPath), options.sampleRate, options.blockSize, error))
        return fail (error, failure);

    if (options.loadStatePath.isNotEmpty() && ! session.loadState (resolve (options.loadStatePath), error))
        return fail (error, failure);

    if (options.presetPath.isNotEmpty() && ! session.loadPreset (resolve (options.presetPath), error))
        return fail (error, failure);

    for (const auto& setting : options.settings)
        if (! session.setParameter (setting, error))
            return fail (error, usageError);

    if (options.isEditorRequested() && ! session.showEditor (options, std::cout, error))
        return fail (error, failure);

    // With an editor requested, showEditor measures the idle time itself while the window is open.
    if (! options.isEditorRequested() && options.idleSeconds > 0.0)
        stayIdleAndReport (options.idleSeconds, std::cout);

    if (options.showInfo)
        session.printDescription (std::cout);

    if (options.saveStatePath.isNotEmpty() && ! session.saveState (resolve (options.saveStatePath), error))
        return fail (error, failure);

    if (options.renderPath.isNotEmpty() && ! session.render (options, std::cout, error))
        return fail (error, failure);

    std::cout.flush();
    // After the flush, output that could not be written turns an otherwise successful run into
    // exit code 1.
    return std::cout.good() ? success : failure;
}
} // namespace

int main (int argc, char* argv[])
{
    HostOptions options;
    juce::String error;

    if (! parseHostOptions (makeArgumentList (argc, argv), options, error))
        return fail (error, usageError);

    if (options.isHelpRequested())
    {
        std::cout << getUsageText().toStdString();
        return success;
    }

    // Before the framework opens the display and looks its atoms up.
    if (options.isEditorRequested() && options.createsWindowManagerAtoms)
        prepareDisplayForWindows();

    // The plug-in formats need a message manager; this thread becomes the message thread. Only the editor
    // options use the display.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (options);
}
