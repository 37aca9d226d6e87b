/*
 * Command line front end that builds the instrument archive: it reads the options, checks the
 * velocity layout, renders the entries and writes them to one file. Each step runs only if the one
 * before it succeeded. The exit code is 2 for wrong usage, 1 for a failed step and 0 for success
 * or a request for help.
 */
#include "InstrumentContent.h"

#include "common/CommandLine.h"

#include <iostream>
#include <thread>

namespace
{
void printUsage()
{
    std::cout << "usage: build-instrument <output folder> [--archive <path below it>] [--threads <n>]\n"
                 "Synthesises the thirty sounds and writes the instrument archive, by default\n"
                 "<output folder>/appdata/TambrixInstrument.zta.\n";
}
} // namespace

int main (int argc, char** argv)
{
    juce::String outputFolder;
    juce::String archivePath = "appdata/TambrixInstrument.zta";
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // used.
    auto numThreads = (int) juce::jmax (1u, std::thread::hardware_concurrency());

    const auto args = makeArgumentList (argc, argv);

    for (int i = 0; i < args.size(); ++i)
    {
        const auto arg = args[i];
        const auto isValueOption = arg == "--archive" || arg == "--threads";
        const auto value = isValueOption ? takeOptionValue (args, i) : juce::String();

        // An option without a value ends the run here and does not fall back to the default.
        if (isValueOption && value.isEmpty())
        {
            printUsage();
            return 2;
        }

        // Text that is not a number reads as 0 and is raised to one thread.
        if (arg == "--archive")
            archivePath = value;
        else if (arg == "--threads")
            numThreads = juce::jlimit (1, 256, value.getIntValue());
        else if (arg == "--help|-h")
        {
            printUsage();
            return 0;
        }
        else if (outputFolder.isEmpty() && ! arg.isLongOption())
            outputFolder = arg.text;
        else
        {
            printUsage();
            return 2;
        }
    }

    if (outputFolder.isEmpty())
    {
        printUsage();
        return 2;
    }

    // Checked first because it needs only the plans, while rendering takes much longer.
    const auto problems = content::checkVelocityLayout();

    if (! problems.isEmpty())
    {
        std::cerr << problems.joinIntoString ("\n") << "\n";
        return 1;
    }

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto entries = content::buildInstrumentEntries (numThreads);

    // The description is always among the entries of a successful build, so an empty list can only
    // mean failure.
    if (entries.empty())
    {
        std::cerr << "a sample still rings at the end of its length\n";
        return 1;
    }

    // getChildFile takes an absolute path as it is, so the output folder may be absolute or
    // relative to the working directory.
    const auto archiveFile =
        juce::File::getCurrentWorkingDirectory().getChildFile (outputFolder).getChildFile (archivePath);

    if (! content::writeInstrumentArchive (entries, archiveFile))
    {
        std::cerr << "could not write " << archiveFile.getFullPathName() << "\n";
        return 1;
    }

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    std::cout << "wrote " << archiveFile.getFullPathName() << ": " << entries.size() << " entries, "
              << juce::File::descriptionOfSizeInBytes (archiveFile.getSize()) << ", " << juce::String (seconds, 1)
              << " s\n";
    return 0;
}
