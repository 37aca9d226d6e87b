/*
 * Follows a ramp that moves its current value to a target in equal steps. snapTo sets the value at
 * once, setTargetOver starts a ramp with a given number of steps, and setTarget reuses the stored
 * number; each read with next or next4 then takes one step until none remain. The fixture snaps to
 * 1 before each test, so the expected numbers start there.
 */
#include "effects/LinearRamp.h"

#include <gtest/gtest.h>

namespace
{
class LinearRampTest : public ::testing::Test
{
protected:
    void SetUp() override { ramp.snapTo (1.0f); }

    LinearRamp ramp;
};

void expectAllLanes (Float4 actual, float expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (lane (actual, i), expected);
}
} // namespace

TEST_F (LinearRampTest, SnappedRampReadsItsValueWithoutChanging)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (ramp.next(), 1.0f);

    expectAllLanes (ramp.next4(), 1.0f);
    EXPECT_FALSE (ramp.isRamping());
    EXPECT_EQ (ramp.length, 256);
    EXPECT_EQ (ramp.current, 1.0f);
}

TEST_F (LinearRampTest, SetTargetStepsEquallyOverTheLengthThenReadsTheTarget)
{
    // The step is (2 - 1) / 4 = 0.25, which floats hold exactly, so the reads can be compared
    // without a tolerance.
    ramp.setTargetOver (2.0f, 4);

    EXPECT_EQ (ramp.next(), 1.25f);
    EXPECT_EQ (ramp.next(), 1.5f);
    EXPECT_EQ (ramp.next(), 1.75f);
    EXPECT_TRUE (ramp.isRamping());
    // The last step reaches the target and ends the ramp within the same read.
    EXPECT_EQ (ramp.next(), 2.0f);
    EXPECT_FALSE (ramp.isRamping());
    EXPECT_EQ (ramp.next(), 2.0f);

    ramp.setTarget (0.0f);
    EXPECT_EQ (ramp.remaining, 4) << "setTarget reuses the length of the last ramp";
    // The new step is (0 - 2) / 4 = -0.5. next4 takes one step, not four, and puts the result in
    // all lanes.
    expectAllLanes (ramp.next4(), 1.5f);
}

TEST_F (LinearRampTest, SameTargetChangesOnlyTheLength)
{
    ramp.setTargetOver (2.0f, 4);
    ramp.next();

    // The target is the one already set, so the three steps of 0.25 left still lead from 1.25 to
    // 2.
    ramp.setTargetOver (2.0f, 100);
    EXPECT_EQ (ramp.length, 100);
    EXPECT_EQ (ramp.remaining, 3) << "a running ramp goes on unchanged";
    EXPECT_EQ (ramp.step, 0.25f);

    ramp.finish();
    ramp.setTargetOver (2.0f, 8);
    EXPECT_FALSE (ramp.isRamping()) << "an idle ramp stays idle";
}

TEST_F (LinearRampTest, NewTargetMidRampRestartsFromTheValueReached)
{
    ramp.setTargetOver (2.0f, 4);
    ramp.next();
    ramp.next(); // 1.5

    // Starts from 1.5, not from the old target 2, so the step is (0.5 - 1.5) / 2 = -0.5.
    ramp.setTargetOver (0.5f, 2);
    EXPECT_EQ (ramp.remaining, 2);
    EXPECT_EQ (ramp.next(), 1.0f);
    EXPECT_EQ (ramp.next(), 0.5f);
}

TEST_F (LinearRampTest, ZeroStepsReachTheNewTargetAtTheNextRead)
{
    struct Case
    {
        int numSteps;
        const char* why;
    };

    const Case cases[] = { { 0, "an empty block" }, { -3, "a negative count is no steps either" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Needed for the second case: the first leaves the target at 3, and asking for 3 again
        // would change only the length.
        ramp.snapTo (1.0f);
        ramp.setTargetOver (3.0f, c.numSteps);

        EXPECT_FALSE (ramp.isRamping());
        EXPECT_EQ (ramp.step, 0.0f) << "no division by zero steps";
        EXPECT_EQ (ramp.next(), 3.0f);
        expectAllLanes (ramp.next4(), 3.0f);
    }
}

TEST_F (LinearRampTest, IdleRampReadsTargetEvenWhenCurrentMissedIt)
{
    // 0.1 added ten times is not exactly 1.
    ramp.snapTo (0.0f);
    ramp.setTargetOver (1.0f, 10);

    for (int i = 0; i < 10; ++i)
        ramp.next();

    ASSERT_NE (ramp.current, 1.0f) << "the fixture needs a ramp that misses its target";
    // An idle ramp returns its target, so the rounding error left in current does not reach the
    // reader.
    EXPECT_EQ (ramp.next(), 1.0f);
    expectAllLanes (ramp.next4(), 1.0f);

    // finish also stores the target in current, which removes the error there.
    ramp.finish();
    EXPECT_EQ (ramp.current, 1.0f);
}

TEST_F (LinearRampTest, CopiesAreIndependentValues)
{
    ramp.setTargetOver (2.0f, 2);
    LinearRamp copy = ramp;
    copy.next();

    EXPECT_EQ (ramp.remaining, 2);
    EXPECT_EQ (copy.remaining, 1);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (&copy) % 16, 0u);
}
