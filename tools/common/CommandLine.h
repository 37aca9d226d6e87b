#pragma once

#include <juce_core/juce_core.h>

/** The program's arguments as a juce::ArgumentList, each read as UTF-8. ArgumentList's own argc/argv
    constructor takes the bytes as ASCII, which garbles every other character of a path or a name.
*/
inline juce::ArgumentList makeArgumentList (int argc, char** argv)
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return { juce::String::fromUTF8 (argc > 0 ? argv[0] : ""), arguments };
}

/** The value of the option at args[index], for the tools' argument loops: what follows its '=' ("--bpm=96"),
    else the next argument ("--bpm 96"), index then moving onto that argument. Empty, with index unchanged,
    when there is neither. Reads only; never throws, unlike ArgumentList's file helpers.
*/
inline juce::String takeOptionValue (const juce::ArgumentList& args, int& index)
{
    const auto attached = args[index].getLongOptionValue();

    if (attached.isNotEmpty())
        return attached;

    if (args[index].text.containsChar ('=') || index + 1 >= args.size())
        return {};

    return args[++index].text;
}
