/*
 * Pins the lane-level behaviour of the Float4 helpers: shuffles, conditional selections,
 * arithmetic, horizontal sums, table reads and array fills. The inputs mostly carry different
 * numbers in their lanes, so a value from the wrong place shows up as a wrong number in
 * expectLanes. Helpers that write to an argument get a local copy, which is set anew wherever an
 * earlier result would blur the next check.
 */
#include "effects/Float4.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Compares by value, so +0 and -0 pass as equal; a check that depends on the sign of zero has to
// use bitsOf. The expectations do not stop the test, so one failure still shows the remaining
// lanes.
void expectLanes (Float4 actual, float l0, float l1, float l2, float l3)
{
    EXPECT_EQ (lane (actual, 0), l0);
    EXPECT_EQ (lane (actual, 1), l1);
    EXPECT_EQ (lane (actual, 2), l2);
    EXPECT_EQ (lane (actual, 3), l3);
}

// Eight different values, so a result lane tells both the vector and the lane it came from.
const Float4 abcd = simd::make (1.0f, 2.0f, 3.0f, 4.0f);
const Float4 efgh = simd::make (5.0f, 6.0f, 7.0f, 8.0f);
} // namespace

TEST (Float4Test, ShufflesPlaceLanesWhereTheirNamesSay)
{
    expectLanes (rotate (abcd), 2.0f, 3.0f, 4.0f, 1.0f);
    // The second argument comes first: 6 and 8 from efgh land in lanes 0 and 2, 2 and 4 from abcd
    // in lanes 1 and 3.
    expectLanes (interleaveOddLanes (abcd, efgh), 6.0f, 2.0f, 8.0f, 4.0f);
    expectLanes (joinLowHalves (abcd, efgh), 1.0f, 2.0f, 5.0f, 6.0f);
    expectLanes (replaceLastLane (abcd, efgh), 1.0f, 2.0f, 3.0f, 8.0f);
    expectLanes (broadcastLane0 (abcd), 1.0f, 1.0f, 1.0f, 1.0f);
    expectLanes (broadcastLane2 (abcd), 3.0f, 3.0f, 3.0f, 3.0f);

    Float4 b = efgh;
    // Changes its second argument: 5 drops out, the other lanes move down by one, and the last
    // lane of abcd, 4, enters at the end.
    shiftIn (abcd, b);
    expectLanes (b, 6.0f, 7.0f, 8.0f, 4.0f);

    Float4 stored = efgh;
    const Float4 returned = interleaveOddLanesInto (abcd, stored);
    expectLanes (stored, 6.0f, 2.0f, 8.0f, 4.0f);
    expectLanes (returned, 6.0f, 2.0f, 8.0f, 4.0f);

    Float4 left, right;
    // The packed layout is left, left, right, right; each side is spread over a whole vector.
    splitPackedStereo (simd::make (0.25f, 0.25f, -0.5f, -0.5f), left, right);
    expectLanes (left, 0.25f, 0.25f, 0.25f, 0.25f);
    expectLanes (right, -0.5f, -0.5f, -0.5f, -0.5f);
}

TEST (Float4Test, SelectionsChangeOnlyTheLanesWhoseConditionHolds)
{
    const Float4 a = simd::make (-1.0f, 0.0f, 1.0f, 2.0f);
    const Float4 b = simd::broadcast (1.0f);
    const Float4 choice = simd::broadcast (9.0f);

    // Lanes whose condition fails keep what t already held, so t is zeroed before each selection;
    // otherwise a 9 from the previous one would survive.
    Float4 t = simd::zero4();
    selectIfNegative (t, a, choice);
    expectLanes (t, 9.0f, 0.0f, 0.0f, 0.0f);

    t = simd::zero4();
    // Lane 2 holds equal values, 1 and 1, and so tells the strict comparison from the one that
    // includes equality.
    selectIfLess (t, a, b, choice);
    expectLanes (t, 9.0f, 9.0f, 0.0f, 0.0f);

    t = simd::zero4();
    selectIfLessOrEqual (t, a, b, choice);
    expectLanes (t, 9.0f, 9.0f, 9.0f, 0.0f);

    t = simd::zero4();
    selectIfGreaterOrEqual (t, a, b, choice);
    expectLanes (t, 0.0f, 0.0f, 9.0f, 9.0f);

    Float4 position = simd::make (-0.5f, 0.0f, 99.5f, 100.0f);
    // The two wraps split the work: this one adds the size to negative lanes, -0.5 + 100 = 99.5,
    // and leaves 100 alone; wrapAtSize then takes 100 to 0.
    wrapBelowZero (position, simd::broadcast (100.0f));
    expectLanes (position, 99.5f, 0.0f, 99.5f, 100.0f);
    wrapAtSize (position, simd::broadcast (100.0f));
    expectLanes (position, 99.5f, 0.0f, 99.5f, 0.0f);

    // -0 has its sign bit set and still counts as zero, so the test is by value.
    EXPECT_TRUE (isAllZero (simd::make (0.0f, -0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE (isAllZero (simd::make (0.0f, 0.0f, 0.0f, 1e-30f)));
}

TEST (Float4Test, ArithmeticKeepsTwoRoundingsAndTruncatesTowardZero)
{
    // 1 + 2^-23 squared is 1 + 2^-22 + 2^-46; the product rounds to 1 + 2^-22 before the add, a fused
    // multiply-add would keep the 2^-46.
    const float x = 1.0f + std::ldexp (1.0f, -23);
    const float product = x * x;
    EXPECT_EQ (firstLane (multiplyAdd (simd::broadcast (x), simd::broadcast (x), simd::broadcast (-product))), 0.0f);

    // Flooring would turn -1.75 into -2, and rounding would turn 2.99 into 3.
    expectLanes (truncate4 (simd::make (-1.75f, -0.5f, 0.5f, 2.99f)), -1.0f, -0.0f, 0.0f, 2.0f);
    expectLanes (1.0f - abcd, 0.0f, -1.0f, -2.0f, -3.0f);
    expectLanes (abcd / 2.0f, 0.5f, 1.0f, 1.5f, 2.0f);
    expectLanes (2.0f / abcd, 2.0f, 1.0f, 2.0f / 3.0f, 0.5f);
    EXPECT_EQ (bitsOf (lane (-simd::zero4(), 0)), 0u) << "negate is 0 - a, so +0 stays +0";

    Float4 accumulated = abcd;
    const Float4 sum = accumulated += efgh;
    expectLanes (accumulated, 6.0f, 8.0f, 10.0f, 12.0f);
    expectLanes (sum, 6.0f, 8.0f, 10.0f, 12.0f);
}

TEST (Float4Test, HorizontalSumAddsPairsFirst)
{
    // Left to right, 1e8 + 1 - 1e8 + 1 would give 1.
    const Float4 sum = horizontalSum (simd::make (1e8f, 1.0f, -1e8f, 1.0f));
    // Floats near 1e8 lie 8 apart, so 1e8 + 1 rounds back to 1e8 and -1e8 + 1 to -1e8; the two
    // pair sums then cancel. Pairing lanes 0 and 2 would give 2 instead.
    expectLanes (sum, 0.0f, 0.0f, 0.0f, 0.0f);

    expectLanes (horizontalSum (abcd), 10.0f, 10.0f, 10.0f, 10.0f);
}

TEST (Float4Test, GatherReadsEachLaneFromItsOwnEntry)
{
    const Float4 table[] = { simd::make (0.0f, 1.0f, 2.0f, 3.0f),
                             simd::make (10.0f, 11.0f, 12.0f, 13.0f),
                             simd::make (20.0f, 21.0f, 22.0f, 23.0f) };

    // The fraction of an index is dropped, and a lane reads the same lane of its entry: 2.9
    // selects entry 2, whose lane 0 is 20, and 1.5 selects entry 1, whose lane 2 is 12.
    expectLanes (gather (table, simd::make (2.9f, 0.0f, 1.5f, 2.0f)), 20.0f, 1.0f, 12.0f, 23.0f);
}

TEST (Float4Test, BroadcastsFillArraysFrameByFrame)
{
    const float left[] = { 1.0f, 2.0f };
    const float right[] = { -1.0f, -2.0f };
    const float* channels[] = { left, right };

    Float4 planar[4];
    // The output holds one vector per channel and frame, with the channels of a frame side by
    // side, so it needs 2 * 2 entries here.
    broadcastPlanar (channels, 2, 2, planar);
    const float expected[] = { 1.0f, -1.0f, 2.0f, -2.0f };

    for (int i = 0; i < 4; ++i)
        expectLanes (planar[i], expected[i], expected[i], expected[i], expected[i]);

    Float4 array[2];
    broadcastArray (right, array, 2);
    expectLanes (array[1], -2.0f, -2.0f, -2.0f, -2.0f);
}

TEST (Float4Test, ConstantVectorsHoldTheirSinglePrecisionValues)
{
    // The literals have enough digits to name one float each, so no tolerance is needed.
    EXPECT_EQ (lane (Float4Constants::pi, 3), 3.14159274f);
    EXPECT_EQ (lane (Float4Constants::halfPi, 1), 1.57079637f);
    EXPECT_EQ (lane (Float4Constants::twoPi, 2), 6.28318548f);
    EXPECT_EQ (lane (Float4Constants::sqrtHalf, 0), 0.70710677f);
    EXPECT_EQ (lane (Float4Constants::oneThirtySecond, 3), 0.03125f);
    EXPECT_EQ (lane (Float4Constants::layoutWeight0707, 2), 0.707f);
}

TEST (Float4Test, BitReinterpretationKeepsTheBits)
{
    EXPECT_EQ (simd::floatBitsToInt (1.0f), 0x3f800000);
    // Only the sign bit is set in -0, which as a signed integer is the smallest int32_t.
    EXPECT_EQ (simd::floatBitsToInt (-0.0f), static_cast<int32_t> (0x80000000u));
    EXPECT_EQ (simd::identityBits (0xdeadbeefu), 0xdeadbeefu);
}
