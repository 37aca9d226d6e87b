/*
 * Checks how a parameter row maps a 0..1 value onto its range and how it turns a raw 32-bit word
 * into a float. Each test declares its rows as constants, walks a table of cases and attaches the
 * case's reason to the trace, so a failure names the rule it broke. Comparisons are exact, because
 * the rounding of each step and the sign of zero are part of what is checked.
 */
#include "effects/ParameterDescriptor.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Hands a signed integer over as the raw word that valueToFloat takes. Copying the bytes keeps the
// pattern and avoids reading the integer through a pointer of another type.
uint32_t bitsOf (int32_t v)
{
    uint32_t bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}
} // namespace

TEST (ParameterDescriptorTest, DenormalisesInSinglePrecisionOverTheRowsRange)
{
    constexpr ParameterDescriptor frequency { 3, ParameterDescriptor::floatType, 20.0f, 20000.0f, 234.39494f, "Freq" };
    constexpr ParameterDescriptor frequencyWrittenAsInts { 3, ParameterDescriptor::floatType, 20, 20000, 234, "Freq" };
    constexpr ParameterDescriptor gain { 5, ParameterDescriptor::floatType, -16.0f, 16.0f, 0.0f, "Gain" };
    constexpr ParameterDescriptor q { 4, ParameterDescriptor::floatType, 0.1f, 5.0f, 0.4f, "Q" };
    constexpr ParameterDescriptor rate { 15, ParameterDescriptor::floatType, 0.05f, 1.0f, 0.08f, "Rate" };
    constexpr ParameterDescriptor eqType { 2, ParameterDescriptor::choiceType, 0, 4, 2, "Type" };
    constexpr ParameterDescriptor bypass { 1, ParameterDescriptor::switchType, 0, 1, 0, "Bypass" };

    struct Case
    {
        const ParameterDescriptor& row;
        float v;
        float expected;
        const char* why;
    };

    // The two single-precision rows round after every step; evaluating in double and rounding once, or as
    // min * (1 - v) + max * v, gives 0.154444441f and 0.24000001f instead.
    const Case cases[] = {
        { frequency, 0.5f, 10010.0f, "midpoint of 20..20000" },
        { frequencyWrittenAsInts, 0.5f, 10010.0f, "float bounds spelt as integers in a table" },
        { frequency, 0.0f, 20.0f, "0 gives the minimum" },
        { frequency, 1.0f, 20000.0f, "1 gives the maximum" },
        { gain, 0.25f, -8.0f, "negative minimum" },
        { q, 0.0111111114f, 0.154444456f, "each step rounds to float" },
        { rate, 0.2f, 0.239999995f, "each step rounds to float, small range" },
        { eqType, 0.75f, 3.0f, "integer bounds are converted" },
        { eqType, 0.6f, 2.4f, "an integral row's result is not rounded" },
        { bypass, 1.0f, 1.0f, "switch row" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Exact comparison is what separates the evaluation orders in the q and rate rows. For the
        // gain row the sum is -16 + 0.25 * 32 = -8.
        EXPECT_EQ (c.row.denormalise (c.v), c.expected);
    }
}

TEST (ParameterDescriptorTest, ReadsAStoredWordAsTheRowsKindOfValue)
{
    constexpr ParameterDescriptor decay { 11, ParameterDescriptor::floatType, 0.0f, 25.0f, 1.799198f, "Decay" };
    constexpr ParameterDescriptor reverbType { 17, ParameterDescriptor::choiceType, 0, 2, 1, "Reverb Type" };

    struct Case
    {
        const ParameterDescriptor& row;
        uint32_t bits;
        float expected;
        const char* why;
    };

    // The word for -1 has every bit set, so an unsigned reading would give about 4.29e9 instead of
    // -1.
    const Case cases[] = {
        { decay, bitsOf (1.799198f), 1.799198f, "a float row takes the bits as they are" },
        { decay, bitsOf (-0.0f), -0.0f, "bit patterns are not converted" },
        { reverbType, bitsOf (int32_t { 2 }), 2.0f, "an integral row converts the integer" },
        { reverbType, bitsOf (int32_t { -1 }), -1.0f, "the integer is signed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto result = c.row.valueToFloat (c.bits);
        // Compared as bits because == treats -0.0f and 0.0f as equal and would let a lost sign
        // pass.
        EXPECT_EQ (bitsOf (result), bitsOf (c.expected));
    }
}
