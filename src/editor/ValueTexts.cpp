/*
 * Turns normalised parameter values into short tooltip texts. The manager overload of
 * formatParameterValue looks up a parameter's group item and row and passes them to the other
 * overload, whose switches scale the value into a gain, decibels, seconds or a pitch ratio and
 * hand it to the formatter for that unit. The formatters share no state, and whole numbers go
 * through toIntTruncated, so extreme input still ends as a text.
 */
#include "editor/ValueTexts.h"

#include "effects/Decibels.h"
#include "processor/ParameterTables.h"
#include "processor/ZTParameterManager.h"

#include <cmath>
#include <limits>

namespace
{
// Saturates instead of converting out-of-range or NaN floats to int, which is undefined behaviour.
int toIntTruncated (float x) noexcept
{
    if (! (x == x))
        return 0;

    // 2147483648 is 2^31, one above the largest int, which has no exact float. The lower test is
    // strict because -2^31 itself converts exactly.
    if (x >= 2147483648.0f)
        return std::numeric_limits<int>::max();

    if (x < -2147483648.0f)
        return std::numeric_limits<int>::min();

    return static_cast<int> (x);
}

// Halves away from zero, as roundf does.
int nearest (float x) noexcept
{
    return toIntTruncated (std::round (x));
}

juce::String fixed (float x, int decimals)
{
    return juce::String (static_cast<double> (x), decimals);
}
} // namespace

juce::String formatGainAsDecibels (float gain)
{
    return formatDecibels (gainToDecibels (gain));
}

juce::String formatDecibels (float decibels)
{
    auto decimals = 2;

    if (decibels > 6.0f)
    {
        decibels = std::round (decibels);
        decimals = 0;
    }

    if (decibels <= -10.0f)
        decimals = 1;

    if (decibels < -99.99f)
        return "-inf dB";

    // juce::String gives a fixed number of places only for counts above 0, so whole values are
    // printed as an int: 6.02 becomes "6 dB".
    if (decimals == 0)
        return juce::String (toIntTruncated (decibels)) + " dB";

    return fixed (decibels, decimals) + " dB";
}

juce::String formatSeconds (float seconds)
{
    if (seconds < 0.1f)
        return fixed (seconds * 1000.0f, 1) + " ms";

    if (seconds < 1.0f)
        return juce::String (nearest (seconds * 1000.0f)) + " ms";

    if (seconds >= 10.0f)
        return fixed (seconds, 2) + " s";

    return fixed (seconds, 3) + " s";
}

juce::String formatPercent (float value, bool whole)
{
    const auto percent = 100.0f * value;

    if (whole)
        return juce::String (nearest (percent)) + "%";

    if (value == 1.0f)
        return "100%";

    if (value < 0.01f)
        return fixed (percent, 2) + "%";

    if (value < 0.1f)
        return fixed (percent, 1) + "%";

    // Truncation keeps values just short of full from reading as full: 0.999 gives "99%".
    return juce::String (toIntTruncated (percent)) + "%";
}

juce::String formatBalance (float pan)
{
    if (pan == 0.5f)
        return "center";

    // The side panned towards stays at 100 while the other falls linearly: 0.25 gives "L: 100% R:
    // 50%", 0.75 gives "L: 50% R: 100%".
    juce::String left ("100"), right ("100");

    if (pan < 0.5f)
        right = juce::String (nearest (2.0f * pan * 100.0f));
    else
        left = juce::String (nearest ((1.0f - (pan - 0.5f) * 2.0f) * 100.0f));

    return "L: " + left + "% R: " + right + "%";
}

juce::String formatMix (float value, const juce::String& firstPrefix, const juce::String& secondPrefix)
{
    // Each share is rounded by itself, so the two can add up to 101: 0.125 gives 88 and 13.
    return firstPrefix + formatPercent (1.0f - value, true) + " " + secondPrefix + formatPercent (value, true);
}

juce::String formatCents (float ratio)
{
    return juce::String (nearest (1200.0f * std::log2 (ratio))) + " CENT";
}

juce::String formatParameterValue (int groupItemIndex, int row, float value)
{
    using namespace ParameterTables;

    // Row numbers restart for the pads, so the group item has to pick the table before the row
    // means anything.
    if (groupItemIndex <= 0)
    {
        switch (row)
        {
            case mainVolume:
            case reverbLevel:
                return formatGainAsDecibels (2.0f * value);
            case reverbDecay:
                return formatSeconds (4.8f * value + 0.2f);
            case dirtLevel:
                return formatGainAsDecibels (value);
            case dirtSqueezeAmount:
            case dirtDistAmount:
                return formatPercent (value, false);
            case toneLowGain:
            case toneMidGain:
            case toneHighGain:
                return formatDecibels (24.0f * value - 12.0f);
            default:
                return fixed (100.0f * value, 1) + "%";
        }
    }

    switch (row)
    {
        case padGain:
        case padReverbSendGain:
            return formatGainAsDecibels (value);
        case padPan:
            return formatBalance (value);
        case padPitch:
            // The ratio runs from 0.5 to 1.5: a value of 0 reads -1200 CENT, 0.5 reads 0 CENT and
            // 1 reads 702 CENT.
            return formatCents (value + 0.5f);
        case padTransient:
        case padDecay:
        case padVelocityRange:
        case padVelocityGainCurve:
            return formatPercent (value, false);
        case padLowShelfGain:
        case padHighShelfGain:
            return formatDecibels (24.0f * value - 12.0f);
        case padDirtMix:
            return formatMix (value, "C: ", "D: ");
        default:
            return "G " + fixed (value, 1);
    }
}

juce::String formatParameterValue (const ZTParameterManager& manager, int parameterIndex, float value)
{
    return formatParameterValue (manager.getGroupItemIndex (parameterIndex), manager.getRowId (parameterIndex), value);
}
