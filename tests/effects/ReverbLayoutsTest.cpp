/*
 * Checks the tables of times and gains that setSampleRate builds for the three reverb types, and
 * what is later derived from them. Times are held in samples, as seconds multiplied by the rate,
 * and are packed four to a vector, so entry k sits in vector k / 4, lane k % 4. The tests read the
 * tables directly, then hold them against the line sizes, the release and the tap gains. The
 * tables have to be built before a type can be selected.
 */
#include "effects/ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Reduces a vector to its largest lane, so one comparison bounds all four times.
float maxLane (Float4 a)
{
    return std::max (std::max (lane (a, 0), lane (a, 1)), std::max (lane (a, 2), lane (a, 3)));
}
} // namespace

TEST (ReverbLayoutsTest, LayoutsHoldTheirCountsAndGains)
{
    struct Case
    {
        int type;
        uint64_t numEarly;
        uint64_t numTank;
        float tankGain;
        float diffusionCoefficient;
        const char* why;
    };

    // The tank gain is one over the number of tank vectors: 1 / 10 = 0.1 and 1 / 8 = 0.125. The
    // counts are in vectors, so ten early vectors hold forty reflections.
    const Case cases[] = {
        { 0, 10, 10, 0.1f, -0.707f, "type one" },
        { 1, 10, 10, 0.1f, -0.707f, "type two" },
        { 2, 4, 8, 0.125f, 0.707f, "type three" },
    };

    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    ASSERT_TRUE (engine.setSampleRate (48000.0f));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto& layout = engine.layouts[c.type];
        EXPECT_EQ (layout.early.count, c.numEarly);
        EXPECT_EQ (layout.tank.count, c.numTank);
        EXPECT_EQ (layout.modulated.count, 1u);
        EXPECT_EQ (lane (layout.tank.outputGain, 1), c.tankGain);
        EXPECT_EQ (lane (layout.diffusion.coefficients[0], 2), c.diffusionCoefficient);
        // The coefficient is not spread over the whole vector: lane 2 carries it while lane 1
        // stays at zero.
        EXPECT_EQ (lane (layout.diffusion.coefficients[0], 1), 0.0f);

        // The right half of the early reflections repeats the left half's times and gains.
        const auto half = c.numEarly / 2;
        for (uint64_t m = 0; m < half; ++m)
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_EQ (lane (layout.early.times[half + m], j), lane (layout.early.times[m], j));
                // The level offsets are mirrored: where the left side is raised by 2.9 dB, its
                // partner on the right is lowered by 2.9 dB.
                EXPECT_EQ (lane (layout.early.spreadDb[half + m], j), -lane (layout.early.spreadDb[m], j));
            }
    }

    EXPECT_EQ (lane (engine.layouts[0].early.times[0], 0), 48000.0f * 0.0043f);
    EXPECT_EQ (lane (engine.layouts[2].early.gains[0], 0), 1.02f);
    // Exact equality fixes the order of the arithmetic. Type one adds the offset in seconds and
    // then multiplies by the rate, while type two multiplies both parts first and then adds, which
    // may round differently.
    EXPECT_EQ (lane (engine.layouts[0].tank.times[5], 0), 48000.0f * (0.03795f + 0.000473f));
    EXPECT_EQ (lane (engine.layouts[0].tank.times[0], 1), 48000.0f * (0.04035f + 0.000473f));
    EXPECT_EQ (lane (engine.layouts[1].tank.times[5], 0), 48000.0f * 0.03795f + 48000.0f * 0.00043f);
}

TEST (ReverbLayoutsTest, SpreadOffsetsAlternateAndMirror)
{
    struct Case
    {
        int type;
        int k;
        float expected;
        const char* why;
    };

    const Case cases[] = {
        { 0, 0, 2.9f, "type one, first lane" },   { 0, 1, -2.9368422f, "type one, odd lanes negative" },
        { 0, 19, -3.6f, "type one, last lane" },  { 1, 0, 2.8f, "type two, first lane" },
        { 1, 19, -3.3f, "type two, last lane" },  { 2, 0, 2.9f, "type three, first lane" },
        { 2, 7, -3.1f, "type three, last lane" },
    };

    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    ASSERT_TRUE (engine.setSampleRate (44100.0f));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto& early = engine.layouts[c.type].early;
        // Entry 19 is vector 4, lane 3, the last one of the left half for types one and two. Type
        // three has two vectors per half, so its last entry is 7.
        EXPECT_NEAR (lane (early.spreadDb[c.k / 4], c.k % 4), c.expected, 2.0e-6f);
    }
}

TEST (ReverbLayoutsTest, EveryTimeFitsItsLineAtEveryRate)
{
    for (float fs : { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (fs);
        ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
        ASSERT_TRUE (engine.setSampleRate (fs));

        for (int type = 0; type < 3; ++type)
        {
            const auto& layout = engine.layouts[type];

            // The longest time a line can serve is taken as its size minus one, and each lane has
            // to keep within that.
            for (uint64_t k = 0; k < layout.early.count; ++k)
                EXPECT_LE (maxLane (layout.early.times[k]), (float) (engine.earlyLeft.size - 1));
            for (uint64_t k = 0; k < layout.tank.count; ++k)
                EXPECT_LE (maxLane (layout.tank.times[k]), (float) (engine.tankLeft[0].size - 1));

            EXPECT_LE (maxLane (layout.diffusion.times[0]), (float) (engine.diffuser.size - 1));
            // The modulated line needs 15 ms of room beyond its base time, which is 720 samples at
            // 48 kHz.
            EXPECT_LE (maxLane (layout.modulated.times[0]) + 0.015f * fs, (float) (engine.modulatedLeft.size - 1));
        }
    }
}

TEST (ReverbLayoutsTest, ANewRateRebuildsAndReleaseFreesEverything)
{
    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    ASSERT_TRUE (engine.setSampleRate (48000.0f));
    ASSERT_TRUE (engine.setSampleRate (96000.0f));
    // The time must be worked out again from seconds: about 206.4 samples at 48 kHz become 412.8
    // at 96 kHz.
    EXPECT_EQ (lane (engine.layouts[0].early.times[0], 0), 96000.0f * 0.0043f);
    EXPECT_EQ (lane (engine.layouts[2].modulated.times[0], 3), 96000.0f * 0.0233f);

    // Remembered because a release must leave the type as it is; only the tables go.
    const int typeInForce = engine.currentType;
    engine.releaseTypeLayouts();
    EXPECT_FALSE (engine.layoutsBuilt);
    EXPECT_FALSE (engine.isReady());

    for (const auto& layout : engine.layouts)
        for (const auto* set : { &layout.early, &layout.diffusion, &layout.tank, &layout.modulated })
        {
            EXPECT_EQ (set->count, 0u);
            // A null pointer shows that the storage itself was given back, which a count of zero
            // alone would not.
            EXPECT_EQ (set->times.data(), nullptr);
            EXPECT_EQ (set->gains.data(), nullptr);
            EXPECT_EQ (set->coefficients.data(), nullptr);
            EXPECT_EQ (set->spreadDb.data(), nullptr);
        }

    engine.releaseTypeLayouts();                  // a second release does nothing
    // Picks a type other than the one in force, since asking for the same type would look like a
    // refusal either way.
    engine.selectType (typeInForce == 1 ? 2 : 1); // refused without layouts
    EXPECT_EQ (engine.currentType, typeInForce);
}

TEST (ReverbLayoutsTest, SpreadSetsTapGainsFromTheTablesEveryTime)
{
    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    ASSERT_TRUE (engine.setSampleRate (48000.0f));
    engine.selectType (0);
    const auto& early = engine.layouts[0].early;

    struct Case
    {
        float spread;
        const char* why;
    };

    for (const Case c : { Case { 0.0f, "no spread raises every reflection by 1 dB" },
                          Case { 1.0f, "full spread offsets each lane by its own level" },
                          Case { 0.0f, "repeated calls do not accumulate" } })
    {
        SCOPED_TRACE (c.why);
        // The third pass repeats spread 0 after spread 1. If the gains were scaled from their
        // previous values instead of from the table, it would not return to the first result.
        engine.applySpread (simd::broadcast (c.spread));

        for (int j = 0; j < 4; ++j)
        {
            // Blends between a flat 1 dB and the lane's own offset. Spread 0 gives a factor of
            // about 1.122 for every lane, and spread 1 gives the table's offset alone.
            const float leftDb = lane (early.spreadDb[1], j) * c.spread + (1.0f - c.spread);
            // Vector 6 is the right-hand partner of vector 1, because type one has five vectors
            // per side. The right line numbers its own taps from zero, so the result is in its
            // tapGains[1].
            const float rightDb = lane (early.spreadDb[6], j) * c.spread + (1.0f - c.spread);
            EXPECT_NEAR (lane (engine.earlyLeft.tapGains[1], j),
                         lane (early.gains[1], j) * std::pow (10.0f, leftDb / 20.0f),
                         1.0e-6f);
            EXPECT_NEAR (lane (engine.earlyRight.tapGains[1], j),
                         lane (early.gains[6], j) * std::pow (10.0f, rightDb / 20.0f),
                         1.0e-6f);
        }
    }
}
