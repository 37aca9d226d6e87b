/*
 * Feeds RoomPreset::fromBytes byte blocks of known content and checks which values are filled and
 * which stay 0, then checks the name given for each room number. numberedBlock makes every value
 * tell its own index, so a shifted, short or overlong read shows up as a wrong number.
 */
#include "effects/RoomPreset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Value k of the block is k / 32 + 1/64, so each value shows where it was read from.
std::vector<unsigned char> numberedBlock()
{
    std::vector<unsigned char> bytes;

    for (int k = 0; k < RoomPreset::numValues; ++k)
    {
        // These are odd multiples of 1/64, exact in float, so the tests can compare with
        // EXPECT_EQ; k = 3 gives 0.109375. The added 1/64 keeps value 0 from being 0.0, which
        // would look like a value never read.
        const float v = static_cast<float> (k) / 32.0f + 1.0f / 64.0f;
        uint32_t bits;
        std::memcpy (&bits, &v, sizeof (bits));
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back (static_cast<unsigned char> (bits >> shift));
    }

    // Four bytes after the 26 values bring the block to 108; they must not show up in any value.
    bytes.insert (bytes.end(), { 1, 0, 0, 0 });
    return bytes;
}
} // namespace

TEST (RoomPresetTest, ReadsWholeValuesAndZeroesTheRest)
{
    const auto block = numberedBlock();

    struct Case
    {
        int size;
        // The number of whole 4-byte values that fit in size, at most 26: 103 bytes hold 25, and
        // 107 hold 26 with 3 bytes left over.
        int numExpectedValues;
        const char* why;
    };

    const Case cases[] = {
        { 108, 26, "full block" },
        { 104, 26, "without the trailing word" },
        { 107, 26, "a partial trailing word is ignored" },
        { 103, 25, "a partial value reads as 0" },
        { 4, 1, "one value" },
        { 3, 0, "less than one value" },
        { 0, 0, "empty block" },
        { -5, 0, "negative size" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // The whole block is passed each time and only the size shrinks. A read past size 103
        // would therefore find real bytes and return 0.796875 for value 25 instead of 0.
        const auto preset = RoomPreset::fromBytes (block.data(), c.size);

        for (int k = 0; k < RoomPreset::numValues; ++k)
            EXPECT_EQ (preset.values[k], k < c.numExpectedValues ? static_cast<float> (k) / 32.0f + 1.0f / 64.0f : 0.0f)
                << "value " << k;
    }

    // A null pointer must win over a size that claims a full block.
    const auto fromNull = RoomPreset::fromBytes (nullptr, 108);
    for (float v : fromNull.values)
        EXPECT_EQ (v, 0.0f);
}

TEST (RoomPresetTest, ReadsLittleEndianWithoutAlignment)
{
    // 1.0f is 0x3f800000; placed at an odd address to rule out aligned loads.
    unsigned char bytes[9] = { 0xaa, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40 };
    const auto preset = RoomPreset::fromBytes (bytes + 1, 8);
    EXPECT_EQ (preset.values[0], 1.0f);
    EXPECT_EQ (preset.values[1], 2.0f);
}

TEST (RoomPresetTest, OutOfRangeRoomsNameRoomZero)
{
    struct Case
    {
        int room;
        const char* name;
        const char* why;
    };

    const Case cases[] = {
        { 0, "normal_rmp", "first room" },       { 3, "cold_rmp", "a middle room" }, { 5, "boomy_rmp", "last room" },
        { 6, "normal_rmp", "one past the end" }, { -1, "normal_rmp", "negative" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_STREQ (RoomPreset::resourceName (c.room), c.name);
    }
}
