/*
 * Checks that a buffer of four-float vectors is zeroed and 16-byte aligned after allocation, and
 * that a refused allocation leaves it empty.
 */
#include "effects/AlignedFloat4Buffer.h"

#include <gtest/gtest.h>

TEST (AlignedFloat4BufferTest, AllocationsAreZeroedAndAligned)
{
    AlignedFloat4Buffer buffer;
    EXPECT_TRUE (buffer.isEmpty());
    ASSERT_TRUE (buffer.allocate (7));
    EXPECT_EQ (reinterpret_cast<uintptr_t> (buffer.data()) % 16, 0u);
    EXPECT_EQ (buffer.size(), 7u);
    EXPECT_TRUE (isAllZero (buffer[6]));

    // A non-zero value is written first, so clear has something to erase.
    buffer[3] = simd::broadcast (1.0f);
    buffer.clear();
    EXPECT_TRUE (isAllZero (buffer[3]));

    buffer.release();
    EXPECT_TRUE (buffer.isEmpty());
    EXPECT_EQ (buffer.size(), 0u);
}

TEST (AlignedFloat4BufferTest, RefusesEmptyAndOverflowingSizesAndStaysEmpty)
{
    AlignedFloat4Buffer buffer;
    ASSERT_TRUE (buffer.allocate (3));

    EXPECT_FALSE (buffer.allocate (0));
    EXPECT_TRUE (buffer.isEmpty());

    // The largest size_t overflows once it is multiplied by the element size, so it must be
    // refused before allocating.
    EXPECT_FALSE (buffer.allocate (static_cast<size_t> (-1)));
    EXPECT_TRUE (buffer.isEmpty());
    EXPECT_EQ (buffer.data(), nullptr);
}
