/*
 * Checks the generator's first four state words from its default state and their conversion to
 * floats.
 */
#include "effects/XorshiftRandom.h"

#include <gtest/gtest.h>

TEST (XorshiftRandomTest, XorshiftSequenceStartsWithTheKnownWords)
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
        // The low 24 bits map onto -1 to 1: the first word leaves 10700266, giving about 0.27557.
        EXPECT_EQ (value, (static_cast<float> (c.w & 0xffffffu) * 2.0f) / 16777215.0f - 1.0f);
    }
}
