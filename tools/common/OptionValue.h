#pragma once

#include <juce_core/juce_core.h>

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
