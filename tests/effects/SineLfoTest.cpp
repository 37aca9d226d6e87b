/*
 * Tests the four-lane SineLfo, whose phase is a position in a table of 65536 entries and moves on
 * by increment with each next. Besides the values and the wrapping, it holds two special paths to
 * their general forms: readRows against simd::gather, and the step that skips the full wrap
 * against the one that does it. The second path depends on keepsPhaseInside being true for the
 * starting phase and increment, so that is asserted before the two are compared.
 */
#include "effects/SineLfo.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

TEST (SineLfoTest, TableSwingsBetweenZeroAndOne)
{
    SineLfo lfo;
    ASSERT_TRUE (lfo.hasTable());

    struct Case
    {
        float phase;
        float expected;
        const char* why;
    };

    // A phase ending in .5 weighs two neighbours equally. 16384.5 averages the top, 1, with entry
    // 16385; 65535.5 averages the last entry with entry 0, whose 0.5 contributes the 0.25.
    const Case cases[] = {
        { 0.0f, 0.5f, "starts at the middle" },
        { 16384.0f, 1.0f, "a quarter: the top" },
        { 49152.0f, 0.0f, "three quarters: the bottom" },
        { 16384.5f, 0.5f * (1.0f + lane (lfo.table[16385], 0)), "halfway between two entries" },
        { 65535.5f, 0.5f * lane (lfo.table[65535], 0) + 0.25f, "the last entry blends with the first" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        lfo.phase = simd::broadcast (c.phase);
        EXPECT_NEAR (lane (lfo.next(), 0), c.expected, 1.0e-6f);
    }
}

TEST (SineLfoTest, IncrementZeroHoldsAndOneHertzCompletesACycleEachSecond)
{
    constexpr float fs = 48000.0f;
    SineLfo lfo;
    // An increment is hertz times 65536 / fs, so 1 Hz moves about 1.365 entries per sample. The
    // lanes run at 0, 1, 2 and 1 Hz, which also shows that they advance independently.
    lfo.increment = simd::make (0.0f, 65536.0f / fs, 2.0f * 65536.0f / fs, 65536.0f / fs);

    // Both start outside the output range, so the first sample replaces them.
    float maxLane1 = -1.0f, minLane1 = 2.0f;
    float lane0 = 0.0f;

    for (int n = 0; n < static_cast<int> (fs); ++n)
    {
        const auto v = lfo.next();
        lane0 = lane (v, 0);
        ASSERT_EQ (lane0, 0.5f);
        maxLane1 = std::max (maxLane1, lane (v, 1));
        minLane1 = std::min (minLane1, lane (v, 1));

        // 12000 steps of 65536 / 48000 make 16384 entries, a quarter of the table.
        if (n == static_cast<int> (fs / 4))
        {
            EXPECT_NEAR (lane (v, 1), 1.0f, 1.0e-6f) << "a quarter second is the top";
        }
    }

    EXPECT_NEAR (maxLane1, 1.0f, 1.0e-6f);
    EXPECT_NEAR (minLane1, 0.0f, 1.0e-6f);
    // The phase accumulates in float, so it drifts by a few dozen entries over a second (under 0.1 %).
    const auto cyclicDistanceFromStart = [] (float phase) { return std::min (phase, 65536.0f - phase); };
    // The distance is taken both ways round, so a phase that stops just short counts as close:
    // 65530 is 6 away.
    EXPECT_LT (cyclicDistanceFromStart (lane (lfo.phase, 1)), 65.0f) << "back at the start after one second";
    EXPECT_LT (cyclicDistanceFromStart (lane (lfo.phase, 2)), 65.0f) << "two cycles, back at the start too";
}

TEST (SineLfoTest, PhaseWrapsInBothDirections)
{
    struct Case
    {
        float increment;
        const char* why;
    };

    // One addition or subtraction of the table length is not enough for the large increments:
    // 200000 is three tables and 3392 entries. NaN must also end up as a usable position, or it
    // would turn into a bad table index.
    const Case cases[] = {
        { -1000.0f, "negative increment" },
        { -70000.0f, "negative beyond a whole table" },
        { 200000.0f, "beyond a whole table" },
        { std::numeric_limits<float>::quiet_NaN(), "NaN" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        SineLfo lfo;
        lfo.increment = simd::broadcast (c.increment);

        for (int n = 0; n < 1000; ++n)
        {
            const float v = lane (lfo.next(), 0);
            ASSERT_TRUE (v >= -1.0e-6f && v <= 1.0f + 1.0e-6f) << "sample " << n << " gave " << v;
            // A NaN phase fails both comparisons, so this rules it out too. The upper limit is
            // strict because the last entry is 65535.
            ASSERT_TRUE (lane (lfo.phase, 0) >= 0.0f && lane (lfo.phase, 0) < 65536.0f);
        }
    }
}

TEST (SineLfoTest, ReadRowsLoadsWhatGatherLoads)
{
    // Rows beyond 16 bits, past the longest modulated line at 192 kHz, every lane its own value.
    constexpr int numRows = 200000;
    AlignedFloat4Buffer table;
    ASSERT_TRUE (table.allocate (numRows));

    // The row numbers stay exact in float, and the lanes differ in sign, scale and size, so
    // reading a wrong row or lane changes the bits. The last lane holds subnormal values, which
    // must come through unflushed.
    for (int i = 0; i < numRows; ++i)
        table[i] = simd::make ((float) i, (float) -i, 0.5f * (float) i, 1.0e-39f * (float) (i % 7));

    struct Case
    {
        Float4 rows;
        const char* why;
    };

    // An index cut to 16 bits would read row 0 for 65536 and row 1 for 65537.
    const Case cases[] = {
        { simd::zero4(), "the first row" },
        { simd::broadcast ((float) (numRows - 1)), "the last row" },
        { simd::make (0.0f, 65535.0f, 65536.0f, 65537.0f), "either side of 16 bits, lanes apart" },
        { simd::make (199999.0f, 3.0f, 123457.0f, 0.0f), "far apart" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto expected = simd::gather (table.data(), c.rows);
        const auto actual = SineLfo::readRows (table.data(), c.rows);

        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (bitsOf (lane (actual, k)), bitsOf (lane (expected, k))) << "lane " << k;
    }
}

TEST (SineLfoTest, StepsKeptInsideMatchTheFullWrapWhereverThePhaseMayStart)
{
    const float size = (float) SineLfo::tableLength;
    // The largest phase allowed, 65535.99609375; belowHalf is likewise the last float under 32768.
    const float below = std::nextafter (size, 0.0f);
    const float belowHalf = std::nextafter (0.5f * size, 0.0f);

    struct Case
    {
        Float4 phase, increment;
        bool isInside;
        const char* why;
    };

    // A phase below the size plus an increment below half of it stays under one and a half sizes,
    // so taking off the size once is enough to bring it back. In each refused case a single lane
    // breaks the condition, which must refuse all four.
    const Case cases[] = {
        { simd::make (0.0f, 1.0f, 100.5f, below), simd::make (0.27f, 1.0e-7f, 0.0f, 0.3f), true, "slow lanes" },
        { simd::make (below, below, 0.0f, -0.0f),
          simd::make (belowHalf, 1.0e-30f, belowHalf, 0.0f),
          true,
          "the largest increment, and signed zeros" },
        { simd::make (3.0f, below, 7.0f, 0.5f), simd::make (-0.2f, 0.1f, 0.1f, 0.1f), false, "a lane runs backwards" },
        { simd::make (3.0f, 1.0f, 7.0f, 0.5f),
          simd::make (0.1f, 0.5f * size, 0.1f, 0.1f),
          false,
          "half the table per step" },
        { simd::make (3.0f, 1.0f, -0.0f, 0.5f),
          simd::make (0.1f, 0.1f, -0.0f, 0.1f),
          false,
          "an increment of -0, which would keep a phase of -0 the full wrap turns into +0" },
        { simd::make (size, 1.0f, 7.0f, 0.5f), simd::make (0.1f, 0.1f, 0.1f, 0.1f), false, "a phase at the size" },
        { simd::make (std::numeric_limits<float>::quiet_NaN(), 1.0f, 7.0f, 0.5f),
          simd::broadcast (0.1f),
          false,
          "a NaN phase" },
    };

    const SineLfo lfo;
    ASSERT_TRUE (lfo.hasTable());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ASSERT_EQ (SineLfo::keepsPhaseInside (c.phase, c.increment, lfo.tableSize), c.isInside);

        // The step without the full wrap has no meaning for these inputs, so only the refusal is
        // tested.
        if (! c.isInside)
            continue;

        // Each path carries its own phase and fraction, which step updates in place, so a
        // difference in one step would feed into the next ones.
        auto keptPhase = c.phase, keptFraction = simd::zero4();
        auto fullPhase = c.phase, fullFraction = simd::zero4();

        // The condition was checked for the starting phase only, so it has to hold through all of
        // these steps. The lanes starting at 65535.996 with an increment of 0.3 or belowHalf wrap
        // on the first one.
        for (int i = 0; i < 70000; ++i)
        {
            const auto kept = SineLfo::step<simd::gather, true> (
                lfo.table.data(), lfo.tableSize, c.increment, keptPhase, keptFraction);
            const auto full = SineLfo::step (lfo.table.data(), lfo.tableSize, c.increment, fullPhase, fullFraction);

            // Comparing bits also tells -0 from +0, which == would not.
            for (int k = 0; k < 4; ++k)
                ASSERT_TRUE (bitsOf (lane (kept, k)) == bitsOf (lane (full, k))
                             && bitsOf (lane (keptPhase, k)) == bitsOf (lane (fullPhase, k)))
                    << "lane " << k << " at step " << i;
        }
    }
}
