/*
 * Checks the blocks that BinaryData hands out by name: first the lookup and its hash, then the
 * content. getNamedResource returns a pointer and sets the size through its second argument, with
 * null and 0 for a name it does not hold. The room blocks are compared word by word with
 * RoomPresetValues, so the two must change together.
 */
#include "storage/BinaryData.h"
#include "resources/RoomPresetValues.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <set>

namespace
{
// Joins four bytes, lowest first, whatever the byte order of the machine: 01 00 00 00 gives 1.
// Reading through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
// others.
uint32_t wordAt (const char* data, int offset)
{
    const auto* p = reinterpret_cast<const unsigned char*> (data) + offset;
    return static_cast<uint32_t> (p[0]) | (static_cast<uint32_t> (p[1]) << 8) | (static_cast<uint32_t> (p[2]) << 16)
           | (static_cast<uint32_t> (p[3]) << 24);
}
} // namespace

TEST (BinaryDataTest, FindsBlocksByNameAndRefusesOthers)
{
    struct Case
    {
        const char* name;
        bool isFound;
        const char* why;
    };

    const Case cases[] = {
        { "normal_rmp", true, "the default room" },
        { "boomy_rmp", true, "the last room" },
        { "tambrix_icon_png", true, "the icon" },
        { "Normal_rmp", false, "names are case-sensitive" },
        { "normal_rm", false, "a prefix is another name" },
        { "normal_rmp ", false, "a trailing space is another name" },
        { "", false, "empty name" },
        { nullptr, false, "null name" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Starts at a value that no lookup should leave, so a miss that does not set the size is
        // noticed.
        int size = -1;
        const char* data = BinaryData::getNamedResource (c.name, size);
        EXPECT_EQ (data != nullptr, c.isFound);
        EXPECT_EQ (size > 0, c.isFound);

        if (! c.isFound)
        {
            EXPECT_EQ (size, 0);
        }
    }
}

TEST (BinaryDataTest, NoTwoBlocksShareAHash)
{
    // The lookup compares hashes only: a collision would hide one block behind another.
    std::set<uint32_t> hashes;

    for (int i = 0; i < BinaryData::numNamedResources; ++i)
    {
        EXPECT_EQ (BinaryData::namedResources[i].nameHash, BinaryData::hashName (BinaryData::namedResources[i].name));
        hashes.insert (BinaryData::namedResources[i].nameHash);
    }

    // A new block changes this number, and two equal hashes would make the set smaller than the
    // table.
    EXPECT_EQ (hashes.size(), 7u);
}

TEST (BinaryDataTest, HashTakesBytesAsSigned)
{
    struct Case
    {
        const char* name;
        uint32_t hash;
        const char* why;
    };

    // Each step multiplies by 31 and adds the next byte: "ab" gives 97 * 31 + 98 = 3105. The last
    // case is -1 * 31 + 1 = -30, or 0xffffffe2 in 32 bits.
    const Case cases[] = {
        { "a", 97u, "one byte" },
        { "ab", 97u * 31u + 98u, "two bytes" },
        { "\xff", 0xffffffffu, "a high byte counts as -1, not 255" },
        { "\xff\x01", 0xffffffffu * 31u + 1u, "wraps modulo 2^32" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (BinaryData::hashName (c.name), c.hash);
    }
}

TEST (BinaryDataTest, RoomBlocksHoldTheStoredValuesLittleEndian)
{
    for (const auto& room : RoomPresetValues::rooms)
    {
        SCOPED_TRACE (room.resourceName);
        int size = 0;
        const char* data = BinaryData::getNamedResource (room.resourceName, size);
        ASSERT_NE (data, nullptr);
        ASSERT_EQ (size, 108);

        for (int k = 0; k < RoomPresetValues::numValues; ++k)
        {
            const uint32_t bits = wordAt (data, 4 * k);
            float value;
            // Copies the bits, since reading them through a cast pointer would break the aliasing
            // rules.
            std::memcpy (&value, &bits, sizeof (value));
            EXPECT_EQ (value, room.values[k]) << "row " << k;
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, 1.0f);
        }

        // 108 bytes are 27 words; the last one, at offset 104, is 1 in these two rooms and 0 in
        // the others.
        const bool hasTrailingOne =
            std::strcmp (room.resourceName, "normal_rmp") == 0 || std::strcmp (room.resourceName, "boomy_rmp") == 0;
        EXPECT_EQ (wordAt (data, 104), hasTrailingOne ? 1u : 0u);
    }
}

TEST (BinaryDataTest, IconIsAPngThatDecodes)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("tambrix_icon_png", size);
    ASSERT_NE (data, nullptr);
    ASSERT_GT (size, 8);

    const unsigned char signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    EXPECT_EQ (std::memcmp (data, signature, sizeof (signature)), 0);

    juce::PNGImageFormat png;
    // With false the stream reads the block in place and makes no copy.
    juce::MemoryInputStream stream (data, static_cast<size_t> (size), false);
    const auto image = png.decodeImage (stream);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 256);
    EXPECT_EQ (image.getHeight(), 256);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corners";
}
