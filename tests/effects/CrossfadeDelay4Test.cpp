/*
 * Feeds the same input to two CrossfadeDelay4 objects, one through processInto in blocks and one
 * through process sample by sample, and demands identical bits in output and state. Both get the
 * same calls in the same order: resize, a first startCrossfade, then a second once the first fade
 * has ended. Comparing the state after each block places a drift at the block where it begins,
 * even if it is not audible yet.
 */
#include "effects/CrossfadeDelay4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Compares bytes, not values: +0 and -0 count as different, and a NaN matches a NaN with the same
// bits, which == would reject.
bool sameBits (Float4 a, Float4 b)
{
    return std::memcmp (&a, &b, sizeof (Float4)) == 0;
}

void expectSameState (const CrossfadeDelay4& a, const CrossfadeDelay4& b)
{
    EXPECT_TRUE (sameBits (a.delay, b.delay));
    EXPECT_TRUE (sameBits (a.fraction, b.fraction));
    EXPECT_TRUE (sameBits (a.oneMinusFraction, b.oneMinusFraction));
    EXPECT_TRUE (sameBits (a.readPosition, b.readPosition));
    EXPECT_TRUE (sameBits (a.previous, b.previous));
    EXPECT_TRUE (sameBits (a.output, b.output));
    EXPECT_TRUE (sameBits (a.slotGain[0], b.slotGain[0]));
    EXPECT_TRUE (sameBits (a.slotGain[1], b.slotGain[1]));
    EXPECT_EQ (a.writeIndex, b.writeIndex);
    EXPECT_EQ (a.crossfadeCountdown, b.crossfadeCountdown);
}
} // namespace

// A pass against process sample by sample, through crossfades, the bypass that follows a crossfade to 0 and
// delays that wrap inside a pass.
TEST (CrossfadeDelay4PassTest, PassesMatchSampleBySampleProcessing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        int size;
        Float4 firstDelay, secondDelay;
        int passLength;
        const char* why;
    };

    const Case cases[] = {
        { 14880, simd::broadcast (480.0f), simd::broadcast (5760.25f), 128, "a longer pre-delay" },
        { 14880, simd::broadcast (480.0f), simd::zero4(), 333, "a crossfade into the bypass" },
        { 300, simd::make (0.0f, 1.0f, 299.0f, 0.5f), simd::make (-4.0f, nan, 1.0e9f, 17.75f), 97, "odd lanes" },
        { 3, simd::make (1.0f, 2.0f, 0.0f, 1.5f), simd::broadcast (2.0f), 1, "three entries, one-sample passes" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        CrossfadeDelay4 pass, single;
        std::mt19937 random (2);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);

        for (auto* line : { &pass, &single })
        {
            ASSERT_TRUE (line->resize (c.size));
            line->startCrossfade (c.firstDelay);
        }

        std::vector<Float4> in ((size_t) c.passLength), out ((size_t) c.passLength);
        // The second fade starts no earlier than crossfadeLength + size, so about two fade lengths
        // and one line length remain to finish it and run on afterwards.
        const int total = 3 * CrossfadeDelay4::crossfadeLength + 2 * c.size;

        for (int position = 0; position < total; position += c.passLength)
        {
            // The second delay arrives once the first crossfade has run out, as the engine starts them.
            if (position >= CrossfadeDelay4::crossfadeLength + c.size && ! pass.isCrossfading()
                && ! sameBits (pass.slotDelay[pass.activeSlot], c.secondDelay))
                for (auto* line : { &pass, &single })
                    line->startCrossfade (c.secondDelay);

            const int n = juce::jmin (c.passLength, total - position);

            for (int j = 0; j < n; ++j)
                in[(size_t) j] = simd::make (unit (random), 0.0f, unit (random), -0.0f);

            pass.processInto (in.data(), out.data(), n);

            for (int j = 0; j < n; ++j)
                ASSERT_TRUE (sameBits (out[(size_t) j], single.process (in[(size_t) j]))) << "sample " << position + j;

            expectSameState (pass, single);
        }

        // The second case, with a target of 0 in all lanes, must end bypassed; the odd-lanes case
        // has non-zero lanes and must not.
        EXPECT_EQ (pass.bypassed, isAllZero (c.secondDelay));
    }
}
