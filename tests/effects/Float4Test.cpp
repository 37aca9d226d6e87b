#include "effects/Float4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

void expectLanes (Float4 actual, float l0, float l1, float l2, float l3)
{
    EXPECT_EQ (lane (actual, 0), l0);
    EXPECT_EQ (lane (actual, 1), l1);
    EXPECT_EQ (lane (actual, 2), l2);
    EXPECT_EQ (lane (actual, 3), l3);
}

const Float4 abcd = make (1.0f, 2.0f, 3.0f, 4.0f);
const Float4 efgh = make (5.0f, 6.0f, 7.0f, 8.0f);
} // namespace

TEST (Float4Test, ShufflesPlaceLanesWhereTheirNamesSay)
{
    expectLanes (rotate (abcd), 2.0f, 3.0f, 4.0f, 1.0f);
    expectLanes (interleaveOddLanes (abcd, efgh), 6.0f, 2.0f, 8.0f, 4.0f);
    expectLanes (joinLowHalves (abcd, efgh), 1.0f, 2.0f, 5.0f, 6.0f);
    expectLanes (replaceLastLane (abcd, efgh), 1.0f, 2.0f, 3.0f, 8.0f);
    expectLanes (broadcastLane0 (abcd), 1.0f, 1.0f, 1.0f, 1.0f);
    expectLanes (broadcastLane2 (abcd), 3.0f, 3.0f, 3.0f, 3.0f);

    Float4 b = efgh;
    shiftIn (abcd, b);
    expectLanes (b, 6.0f, 7.0f, 8.0f, 4.0f);

    Float4 stored = efgh;
    const Float4 returned = interleaveOddLanesInto (abcd, stored);
    expectLanes (stored, 6.0f, 2.0f, 8.0f, 4.0f);
    expectLanes (returned, 6.0f, 2.0f, 8.0f, 4.0f);

    Float4 left, right;
    splitPackedStereo (make (0.25f, 0.25f, -0.5f, -0.5f), left, right);
    expectLanes (left, 0.25f, 0.25f, 0.25f, 0.25f);
    expectLanes (right, -0.5f, -0.5f, -0.5f, -0.5f);
}

TEST (Float4Test, SelectionsChangeOnlyTheLanesWhoseConditionHolds)
{
    const Float4 a = make (-1.0f, 0.0f, 1.0f, 2.0f);
    const Float4 b = broadcast (1.0f);
    const Float4 choice = broadcast (9.0f);

    Float4 t = zero4();
    selectIfNegative (t, a, choice);
    expectLanes (t, 9.0f, 0.0f, 0.0f, 0.0f);

    t = zero4();
    selectIfLess (t, a, b, choice);
    expectLanes (t, 9.0f, 9.0f, 0.0f, 0.0f);

    t = zero4();
    selectIfLessOrEqual (t, a, b, choice);
    expectLanes (t, 9.0f, 9.0f, 9.0f, 0.0f);

    t = zero4();
    selectIfGreaterOrEqual (t, a, b, choice);
    expectLanes (t, 0.0f, 0.0f, 9.0f, 9.0f);

    Float4 position = make (-0.5f, 0.0f, 99.5f, 100.0f);
    wrapBelowZero (position, broadcast (100.0f));
    expectLanes (position, 99.5f, 0.0f, 99.5f, 100.0f);
    wrapAtSize (position, broadcast (100.0f));
    expectLanes (position, 99.5f, 0.0f, 99.5f, 0.0f);

    EXPECT_TRUE (isAllZero (make (0.0f, -0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE (isAllZero (make (0.0f, 0.0f, 0.0f, 1e-30f)));
}

TEST (Float4Test, ArithmeticKeepsTwoRoundingsAndTruncatesTowardZero)
{
    // 1 + 2^-23 squared is 1 + 2^-22 + 2^-46; the product rounds to 1 + 2^-22 before the add, a fused
    // multiply-add would keep the 2^-46.
    const float x = 1.0f + std::ldexp (1.0f, -23);
    const float product = x * x;
    EXPECT_EQ (firstLane (multiplyAdd (broadcast (x), broadcast (x), broadcast (-product))), 0.0f);

    expectLanes (truncate4 (make (-1.75f, -0.5f, 0.5f, 2.99f)), -1.0f, -0.0f, 0.0f, 2.0f);
    expectLanes (1.0f - abcd, 0.0f, -1.0f, -2.0f, -3.0f);
    expectLanes (abcd / 2.0f, 0.5f, 1.0f, 1.5f, 2.0f);
    expectLanes (2.0f / abcd, 2.0f, 1.0f, 2.0f / 3.0f, 0.5f);
    EXPECT_EQ (bitsOf (lane (-zero4(), 0)), 0u) << "negate is 0 - a, so +0 stays +0";

    Float4 accumulated = abcd;
    const Float4 sum = accumulated += efgh;
    expectLanes (accumulated, 6.0f, 8.0f, 10.0f, 12.0f);
    expectLanes (sum, 6.0f, 8.0f, 10.0f, 12.0f);
}

TEST (Float4Test, HorizontalSumAddsPairsFirst)
{
    // Left to right, 1e8 + 1 - 1e8 + 1 would give 1.
    const Float4 sum = horizontalSum (make (1e8f, 1.0f, -1e8f, 1.0f));
    expectLanes (sum, 0.0f, 0.0f, 0.0f, 0.0f);

    expectLanes (horizontalSum (abcd), 10.0f, 10.0f, 10.0f, 10.0f);
}

TEST (Float4Test, GatherReadsEachLaneFromItsOwnEntry)
{
    const Float4 table[] = { make (0.0f, 1.0f, 2.0f, 3.0f),
                             make (10.0f, 11.0f, 12.0f, 13.0f),
                             make (20.0f, 21.0f, 22.0f, 23.0f) };

    expectLanes (gather (table, make (2.9f, 0.0f, 1.5f, 2.0f)), 20.0f, 1.0f, 12.0f, 23.0f);
}

TEST (Float4Test, BroadcastsFillArraysFrameByFrame)
{
    const float left[] = { 1.0f, 2.0f };
    const float right[] = { -1.0f, -2.0f };
    const float* channels[] = { left, right };

    Float4 planar[4];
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
    EXPECT_EQ (lane (Float4Constants::pi, 3), 3.14159274f);
    EXPECT_EQ (lane (Float4Constants::halfPi, 1), 1.57079637f);
    EXPECT_EQ (lane (Float4Constants::twoPi, 2), 6.28318548f);
    EXPECT_EQ (lane (Float4Constants::sqrtHalf, 0), 0.70710677f);
    EXPECT_EQ (lane (Float4Constants::oneThirtySecond, 3), 0.03125f);
    EXPECT_EQ (lane (Float4Constants::layoutWeight0707, 2), 0.707f);
}

TEST (Float4Test, LogMarksInvalidLanesWithoutDisturbingTheOthers)
{
    const Float4 result = log4 (make (0.0f, -1.0f, 1.0f, 2.7182817f));

    EXPECT_EQ (bitsOf (lane (result, 0)), 0xffffffffu);
    EXPECT_EQ (bitsOf (lane (result, 1)), 0xffffffffu);
    EXPECT_EQ (lane (result, 2), 0.0f);
    EXPECT_NEAR (lane (result, 3), 1.0f, 2.0e-7f);

    // Denormals are lifted to the smallest normal rather than read as tiny exponents.
    EXPECT_EQ (firstLane (log4 (broadcast (1e-40f))), firstLane (log4 (broadcast (1.17549435e-38f))));
}

TEST (Float4Test, ExpClampsItsArgumentAndUnderflowsToExactZero)
{
    const Float4 high = exp4 (make (100.0f, 88.3762626647949f, 1.0f, 0.0f));
    EXPECT_EQ (lane (high, 0), lane (high, 1));
    EXPECT_TRUE (std::isfinite (lane (high, 0)));
    EXPECT_FLOAT_EQ (lane (high, 0), 2.4061436e38f);
    EXPECT_EQ (lane (high, 2), 2.7182817f);
    EXPECT_EQ (lane (high, 3), 1.0f);

    const Float4 low = exp4 (make (-100.0f, -88.3762626647949f, -1.0f, -1e30f));
    EXPECT_EQ (bitsOf (lane (low, 0)), 0u);
    EXPECT_EQ (bitsOf (lane (low, 1)), 0u);
    EXPECT_NEAR (lane (low, 2), 0.36787944f, 1.0e-7f);
    EXPECT_EQ (bitsOf (lane (low, 3)), 0u);
}

TEST (Float4Test, PolynomialsFollowTheRuntimeFunctionsAcrossTheirRange)
{
    for (int i = -2000; i <= 2000; ++i)
    {
        const float x = static_cast<float> (i) * 0.01f;
        SCOPED_TRACE (x);

        Float4 s, c;
        sincos4 (broadcast (x), s, c);
        EXPECT_NEAR (firstLane (s), std::sin (x), 3.0e-7f);
        EXPECT_NEAR (firstLane (c), std::cos (x), 3.0e-7f);
        EXPECT_EQ (firstLane (s), firstLane (sin4 (broadcast (x))));
        EXPECT_EQ (firstLane (c), firstLane (cos4 (broadcast (x))));

        EXPECT_NEAR (firstLane (exp4 (broadcast (x * 0.4f))), std::exp (x * 0.4f), std::exp (x * 0.4f) * 3.0e-7f);

        if (x > 0.0f)
        {
            EXPECT_NEAR (firstLane (log4 (broadcast (x))), std::log (x), 3.0e-7f);
        }
    }
}

TEST (Float4Test, TrigonometryHasExactZerosAndSymmetries)
{
    EXPECT_EQ (firstLane (cos4 (zero4())), 1.0f);
    EXPECT_EQ (firstLane (sin4 (zero4())), 0.0f);

    for (float x : { 0.1f, 0.7853982f, 1.0f, 2.5f, 3.14159274f, 10.0f, 1000.0f })
    {
        SCOPED_TRACE (x);
        EXPECT_EQ (bitsOf (firstLane (sin4 (broadcast (-x)))), bitsOf (-firstLane (sin4 (broadcast (x)))));
        EXPECT_EQ (bitsOf (firstLane (cos4 (broadcast (-x)))), bitsOf (firstLane (cos4 (broadcast (x)))));
    }

    const float tanQuarterPi = firstLane (tan4 (broadcast (0.78539816f)));
    EXPECT_LE (std::abs (static_cast<int64_t> (bitsOf (tanQuarterPi)) - static_cast<int64_t> (bitsOf (1.0f))), 1);

    // The single-precision pi/2 lies just above pi/2, where the tangent is large and negative.
    EXPECT_NEAR (firstLane (tan4 (broadcast (1.57079637f))), -2.2877334e7f, 10.0f);
}

TEST (Float4Test, PowersAndDecibelsGoThroughExpAndLog)
{
    EXPECT_NEAR (firstLane (pow4 (broadcast (2.0f), broadcast (10.0f))), 1024.0f, 1024.0f * 1e-6f);
    EXPECT_NEAR (firstLane (powTen4 (broadcast (2.0f))), 100.0f, 100.0f * 1e-6f);
    EXPECT_NEAR (firstLane (decibelsToGain4 (broadcast (-6.0f))), 0.50118723f, 1e-6f);
    EXPECT_EQ (firstLane (decibelsToGain4 (zero4())), 1.0f);
}

TEST (Float4Test, ScalarDecibelConversionsFloorSilenceAtMinusOneHundred)
{
    struct Case
    {
        float gain;
        float expectedDb;
        const char* why;
    };

    const Case cases[] = {
        { 0.00001f, -100.0f, "the floor itself is included" },
        { 0.0f, -100.0f, "silence never reaches the logarithm" },
        { -1.0f, -100.0f, "negative gains are floored too" },
        { 1.0f, 0.0f, "unity is 0 dB" },
        { 10.0f, 20.0f, "a decade is 20 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (gainToDecibels (c.gain), c.expectedDb);
    }

    EXPECT_EQ (decibelsToGain (0.0f), 1.0f);
    EXPECT_NEAR (decibelsToGain (20.0f), 10.0f, 1e-5f);
    EXPECT_NEAR (decibelsToGain (-100.0f), 0.00001f, 1e-10f);
}

TEST (Float4Test, XorshiftSequenceStartsWithTheKnownWords)
{
    struct Case
    {
        uint32_t w;
        float value;
    };

    const Case cases[] = {
        { 3701687786u, 0.27557123f },
        { 458299110u, -0.36648864f },
        { 2500872618u, -0.87275195f },
        { 3633119408u, 0.10158360f },
    };

    XorshiftState state;

    for (const auto& c : cases)
    {
        const float value = nextBipolar (state);
        EXPECT_EQ (state.w, c.w);
        EXPECT_NEAR (value, c.value, 1e-7f);
        EXPECT_EQ (value, (static_cast<float> (c.w & 0xffffffu) * 2.0f) / 16777215.0f - 1.0f);
    }
}

TEST (Float4Test, BitReinterpretationKeepsTheBits)
{
    EXPECT_EQ (floatBitsToInt (1.0f), 0x3f800000);
    EXPECT_EQ (floatBitsToInt (-0.0f), static_cast<int32_t> (0x80000000u));
    EXPECT_EQ (identityBits (0xdeadbeefu), 0xdeadbeefu);
}

TEST (Float4Test, AlignedAllocationsAreZeroedAndAligned)
{
    Float4* array = allocateFloat4Array (7);
    ASSERT_NE (array, nullptr);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (array) % 16, 0u);
    EXPECT_TRUE (isAllZero (array[6]));
    freeAligned (array);

    void* bytes = allocateAlignedBytes (3);
    ASSERT_NE (bytes, nullptr);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (bytes) % 16, 0u);
    freeAligned (bytes);

    EXPECT_EQ (allocateFloat4Array (0), nullptr);
    EXPECT_EQ (allocateFloat4Array (static_cast<size_t> (-1)), nullptr);
    freeAligned (nullptr);
}
