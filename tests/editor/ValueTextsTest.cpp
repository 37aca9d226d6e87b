/*
 * Pins the exact texts that parameter values are shown as. The first tests call one formatter each
 * with values at and around the points where its unit, rounding or number of decimals changes. The
 * row test then goes through formatParameterValue, which first maps a value from 0 to 1 to a gain,
 * time or ratio and then picks the formatter. The last test takes the same route from a real
 * processor's parameter manager, so the order of the parameters is covered as well.
 */
#include "editor/ValueTexts.h"
#include "processor/ParameterTables.h"
#include "processor/TambrixAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct FloatCase
{
    float input;
    const char* expected;
    const char* why;
};

// The formatter is passed as a callable, so one helper serves functions with different extra
// arguments. Each case is traced by its reason, and a failed case doesn't stop the ones after it.
template <typename Format>
void expectTexts (std::initializer_list<FloatCase> cases, Format&& format)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (format (c.input), juce::String (c.expected));
    }
}
} // namespace

TEST (ValueTextsTest, DecibelsChangeTheirDecimalsAtSixAndMinusTenAndEndInMinusInfinity)
{
    // The unrounded value picks the format: above 6 whole, above -10 two decimals, from there down
    // to -99.99 one decimal, and below that the infinity text. So -99.99 still prints as a number
    // although it rounds to -100.0. Positive infinity ends at the largest 32-bit integer because
    // whole decibels go through an integer.
    expectTexts ({ { 6.0f, "6.00 dB", "6 itself keeps two decimals" },
                   { 6.001f, "6 dB", "just above 6 becomes whole" },
                   { 6.5f, "7 dB", "halves round away from zero" },
                   { 12.0f, "12 dB", "tone gain at its top" },
                   { 0.0f, "0.00 dB", "zero" },
                   { -9.99f, "-9.99 dB", "just above -10 keeps two decimals" },
                   { -10.0f, "-10.0 dB", "-10 itself has one decimal" },
                   { -12.0f, "-12.0 dB", "tone gain at its bottom" },
                   { -99.99f, "-100.0 dB", "the last number rounds to -100.0" },
                   { -99.995f, "-inf dB", "below -99.99" },
                   { -std::numeric_limits<float>::infinity(), "-inf dB", "minus infinity" },
                   { std::numeric_limits<float>::infinity(), "2147483647 dB", "infinity saturates" } },
                 [] (float x) { return formatDecibels (x); });
}

TEST (ValueTextsTest, GainsBecomeDecibelsWithSilenceAsMinusInfinity)
{
    // The gain becomes 20 * log10 (gain) and then follows the decibel rules. 2 gives 6.02, which
    // is above 6 and therefore whole, and 0.5 gives -6.02 with two decimals. The threshold 0.00001
    // corresponds to -100 dB; gains at or below it, negative ones included, skip the logarithm's
    // result.
    expectTexts ({ { 0.0f, "-inf dB", "zero gain" },
                   { 0.00001f, "-inf dB", "the silence threshold itself" },
                   { -1.0f, "-inf dB", "negative gain" },
                   { 1.0f, "0.00 dB", "unity" },
                   { 2.0f, "6 dB", "6.02 dB is whole" },
                   { 0.5f, "-6.02 dB", "half" },
                   { 0.1f, "-20.0 dB", "a tenth" } },
                 [] (float x) { return formatGainAsDecibels (x); });
}

TEST (ValueTextsTest, SecondsSwitchToMillisecondsBelowOneAndToTenthsBelowOneTenth)
{
    // Unit and decimals are chosen before rounding. 9.9999 is below 10 and keeps three decimals,
    // giving 10.000, and 0.9996 is below 1 and becomes 999.6 ms, which rounds to 1000 ms instead
    // of turning into seconds.
    expectTexts ({ { 5.0f, "5.000 s", "three decimals below 10 s" },
                   { 1.0f, "1.000 s", "1 s is still seconds" },
                   { 9.9999f, "10.000 s", "just below 10 s rounds up in its text" },
                   { 10.0f, "10.00 s", "two decimals from 10 s" },
                   { 0.2f, "200 ms", "whole milliseconds below 1 s" },
                   { 0.9996f, "1000 ms", "rounded milliseconds may reach 1000" },
                   { 0.1f, "100 ms", "0.1 s itself is whole milliseconds" },
                   { 0.05f, "50.0 ms", "one decimal below 0.1 s" },
                   { 0.0f, "0.0 ms", "zero" } },
                 [] (float x) { return formatSeconds (x); });
}

TEST (ValueTextsTest, PercentTextsTruncateRoundOrAddDecimalsByRange)
{
    // With false, small values get decimals and larger ones are cut off: 0.999 is 99.9 percent and
    // shows 99, so 100% appears only when the value has really reached 1.
    expectTexts ({ { 0.0f, "0.00%", "zero has two decimals" },
                   { 0.005f, "0.50%", "below 0.01" },
                   { 0.01f, "1.0%", "0.01 itself has one decimal" },
                   { 0.05f, "5.0%", "below 0.1" },
                   { 0.1f, "10%", "0.1 itself is whole" },
                   { 0.5f, "50%", "half" },
                   { 0.999f, "99%", "truncated, not rounded" },
                   { 0.99999f, "99%", "still truncated just below 1" },
                   { 1.0f, "100%", "exactly 1" } },
                 [] (float x) { return formatPercent (x, false); });

    // With true, the text has no decimals and is rounded: 0.4999 is 49.99 percent and shows 50.
    expectTexts ({ { 0.4999f, "50%", "whole rounds to nearest" },
                   { 0.004f, "0%", "whole has no decimals" },
                   { 0.005f, "1%", "half a percent rounds away from zero" },
                   { 1.0f, "100%", "whole 1" } },
                 [] (float x) { return formatPercent (x, true); });
}

TEST (ValueTextsTest, BalanceNamesTheCentreAndScalesTheWeakerSide)
{
    // The side the balance leans to stays at 100 and the other is scaled by twice its share: 0.25
    // gives R 2 * 0.25 = 50 percent, 0.75 gives L 2 * (1 - 0.75) = 50 percent. Only exactly 0.5
    // gets the word; 0.499 gives 99.8, rounded to 100 on both sides.
    expectTexts ({ { 0.5f, "center", "exactly the middle" },
                   { 0.25f, "L: 100% R: 50%", "left of centre" },
                   { 0.0f, "L: 100% R: 0%", "hard left" },
                   { 0.499f, "L: 100% R: 100%", "just left of centre rounds to full" },
                   { 0.75f, "L: 50% R: 100%", "right of centre" },
                   { 1.0f, "L: 0% R: 100%", "hard right" } },
                 [] (float x) { return formatBalance (x); });
}

TEST (ValueTextsTest, CentsAreWholeAndMixesShowBothSides)
{
    // The ratio becomes 1200 * log2 (ratio), so 1.5 gives 701.96 and rounds to 702. The logarithm
    // of 0 is minus infinity, which has to end at the smallest 32-bit integer.
    expectTexts ({ { 0.5f, "-1200 CENT", "an octave down" },
                   { 1.0f, "0 CENT", "unison" },
                   { 1.5f, "702 CENT", "a fifth up, rounded" },
                   { 0.0f, "-2147483648 CENT", "a zero ratio saturates" } },
                 [] (float x) { return formatCents (x); });

    // The value is the share of the second name and the first gets the rest: 0.3 gives 30 and 70.
    expectTexts ({ { 0.3f, "C: 70% D: 30%", "mostly clean" },
                   { 0.0f, "C: 100% D: 0%", "all clean" },
                   { 1.0f, "C: 0% D: 100%", "all dirty" } },
                 [] (float x) { return formatMix (x, "C: ", "D: "); });
}

TEST (ValueTextsTest, EachParameterRowPicksItsFormatterAndMapping)
{
    using namespace ParameterTables;

    struct Case
    {
        int groupItemIndex;
        int row;
        float value;
        const char* expected;
        const char* why;
    };

    // Group items -1 and 0 lead to the global rows here, 9 and 20 to the pad rows. Decay maps to
    // 0.2 + 4.8 * value seconds, tone and shelf gains to -12 + 24 * value decibels, and pitch to a
    // ratio of 0.5 + value, so pitch 1 is 1.5 or 702 cents. Rows outside the tables fall back to
    // plain one-decimal texts, which differ between global and pad items.
    const Case cases[] = {
        { -1, mainVolume, 0.5f, "0.00 dB", "master volume is twice the value in decibels" },
        { -1, mainVolume, 1.0f, "6 dB", "master volume at its top" },
        { -1, mainVolume, 0.0f, "-inf dB", "master volume at its bottom" },
        { -1, reverbLevel, 0.5f, "0.00 dB", "reverb level like the master" },
        { -1, reverbDecay, 0.0f, "200 ms", "decay starts at 0.2 s" },
        { -1, reverbDecay, 1.0f, "5.000 s", "decay ends at 5 s" },
        { -1, dirtLevel, 1.0f, "0.00 dB", "dirt level is the plain gain" },
        { -1, dirtSqueezeAmount, 0.5f, "50%", "squeeze in percent" },
        { -1, dirtDistAmount, 0.05f, "5.0%", "distortion in percent" },
        { -1, toneLowGain, 0.5f, "0.00 dB", "tone gains span +-12 dB" },
        { -1, toneMidGain, 0.0f, "-12.0 dB", "tone mid at the bottom" },
        { -1, toneHighGain, 1.0f, "12 dB", "tone high at the top" },
        { 0, 9, 0.25f, "25.0%", "a global row outside the table" },
        { 9, padGain, 1.0f, "0.00 dB", "pad gain is the plain gain" },
        { 9, padPan, 0.5f, "center", "pad pan" },
        { 9, padPitch, 0.0f, "-1200 CENT", "pitch 0 is half speed" },
        { 9, padPitch, 0.5f, "0 CENT", "pitch centre" },
        { 9, padPitch, 1.0f, "702 CENT", "pitch top" },
        { 20, padTransient, 1.0f, "100%", "transient" },
        { 20, padDecay, 0.999f, "99%", "decay" },
        { 20, padVelocityRange, 0.0f, "0.00%", "velocity range" },
        { 20, padVelocityGainCurve, 0.5f, "50%", "velocity curve" },
        { 20, padLowShelfGain, 0.0f, "-12.0 dB", "low shelf" },
        { 20, padHighShelfGain, 1.0f, "12 dB", "high shelf" },
        { 20, padReverbSendGain, 0.0f, "-inf dB", "reverb send" },
        { 20, padDirtMix, 0.3f, "C: 70% D: 30%", "dirt mix" },
        { 20, 11, 0.26f, "G 0.3", "a pad row outside the table" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (formatParameterValue (c.groupItemIndex, c.row, c.value), juce::String (c.expected));
    }
}

TEST (ValueTextsTest, TheProcessorsManagerLeadsEveryParameterToItsRowsText)
{
    TambrixAudioProcessor processor;
    const auto& manager = processor.parameterManager;

    // The texts for value 0.5 in row order. Changing the order of the parameter rows means
    // changing these lists too.
    const char* const globalTexts[ParameterTables::numGlobalParameters] = { "0.00 dB",  "0.00 dB", "2.600 s",
                                                                            "-6.02 dB", "50%",     "50%",
                                                                            "0.00 dB",  "0.00 dB", "0.00 dB" };
    const char* const padTexts[ParameterTables::numPadParameters] = { "-6.02 dB", "center",   "0 CENT",       "50%",
                                                                      "50%",      "50%",      "50%",          "0.00 dB",
                                                                      "0.00 dB",  "-6.02 dB", "C: 50% D: 50%" };

    for (int index = 0; index < ParameterTables::numParameters; ++index)
    {
        SCOPED_TRACE (index);
        // Global parameters come first, followed by one block of pad parameters after another.
        // With 9 global and 11 pad rows, index 21 gives (21 - 9) % 11 = 1, the pan of the second
        // pad.
        const auto* expected =
            index < ParameterTables::numGlobalParameters
                ? globalTexts[index]
                : padTexts[(index - ParameterTables::numGlobalParameters) % ParameterTables::numPadParameters];
        EXPECT_EQ (formatParameterValue (manager, index, 0.5f), juce::String (expected));
    }
}
