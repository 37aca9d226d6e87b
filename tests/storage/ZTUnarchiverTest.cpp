/*
 * Tests the archive reader that works on a whole file in memory, the writer that makes such
 * archives and the provider that loads files for the reader. In the fixture, bytes are filed under
 * one path in MemoryDataProvider, the reader opens that path through the provider, and lookUp
 * turns an entry into text for comparison. makeArchive builds tables by hand and fills the data
 * area with a known pattern, so a test can tell which bytes were lent. The last tests leave the
 * fixture: they compare the writer's output with a literal layout, send it through a real file,
 * and call the file provider directly.
 */
#include "storage/ZTUnarchiver.h"
#include "storage/ZTFileDataProvider.h"
#include "writers/ZTArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

/** Serves byte strings from memory, as the reader's owner would serve files. */
class MemoryDataProvider final : public ZTUnarchiver::FileDataProvider
{
public:
    // Hands out a fresh malloc block that the receiver has to free, and leaves size untouched when
    // the path is unknown. The path must not be null, as it is turned into a std::string key.
    void* loadFile (const char* path, unsigned* size) override
    {
        const auto found = files.find (path);

        if (found == files.end())
            return nullptr;

        const auto& bytes = found->second;
        // malloc (0) may return null, which would make an empty file look like a missing one, so
        // at least one byte is asked for.
        auto* block = std::malloc (bytes.empty() ? 1 : bytes.size());

        if (! bytes.empty())
            std::memcpy (block, bytes.data(), bytes.size());

        *size = static_cast<unsigned> (bytes.size());
        return block;
    }

    std::map<std::string, Bytes> files;
};

// Writes the lowest byte first and grows the buffer when the field lies past its end. That lets
// makeArchive write a table longer than the file it is to produce.
void put32 (Bytes& bytes, size_t at, uint32_t value)
{
    if (bytes.size() < at + 4)
        bytes.resize (at + 4);

    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t> (i)] = static_cast<uint8_t> (value >> (8 * i));
}

struct RawEntry
{
    std::string name; // copied into the 64-byte field as it stands; 64 bytes leave no zero
    uint32_t offset;
    uint32_t size;
};

/** A table written by hand, so the reader can be shown tables that no writer would make. */
Bytes makeArchive (const std::vector<RawEntry>& entries, size_t totalSize, uint32_t numEntries)
{
    Bytes bytes (totalSize, 0);
    put32 (bytes, 0, ZTUnarchiver::magic);
    put32 (bytes, 4, numEntries);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        std::memcpy (bytes.data() + 32 + 64 * i, entries[i].name.data(), entries[i].name.size());
        // The columns are placed by the claimed count, where a reader that believes it will look.
        // With numEntries 4 the offsets start at 288, the sizes at 304 and the data at 320.
        put32 (bytes, 32 + 64 * numEntries + 4 * i, entries[i].offset);
        put32 (bytes, 32 + 68 * numEntries + 4 * i, entries[i].size);
    }

    for (size_t i = 32 + 72 * entries.size(); i < totalSize; ++i)
        bytes[i] = static_cast<uint8_t> (i);

    // Cuts off what put32 added past the wanted length: for one entry and totalSize 103 the size
    // field ends at 104, and its last byte goes here.
    bytes.resize (totalSize);
    return bytes;
}

Bytes makeArchive (const std::vector<RawEntry>& entries, size_t totalSize)
{
    return makeArchive (entries, totalSize, static_cast<uint32_t> (entries.size()));
}

Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}
} // namespace

class ZTUnarchiverTest : public ::testing::Test
{
protected:
    bool openBytes (const Bytes& bytes)
    {
        provider.files["archive"] = bytes;
        return reader.open ("archive");
    }

    /** The entry's bytes, or "<none>" when the lookup fails. */
    std::string lookUp (const char* name)
    {
        // An arbitrary marker that a failed lookup must leave in place. ZTStreamingUnarchiver sets
        // the size to 0 instead, so callers cannot treat the two readers alike here.
        unsigned size = 12345;
        const auto* data = reader.getEntry (name, &size);

        if (data == nullptr)
        {
            EXPECT_EQ (size, 12345u) << "a failed lookup leaves size alone";
            return "<none>";
        }

        return std::string (reinterpret_cast<const char*> (data), size);
    }

    // Declared before reader, which is given a pointer to it: members are destroyed in reverse
    // order, so the provider outlives the reader.
    MemoryDataProvider provider;
    ZTUnarchiver reader { &provider };
};

TEST_F (ZTUnarchiverTest, OpensOnlyArchivesWhoseTableFitsTheFile)
{
    auto reversedMagic = makeArchive ({}, 32);
    std::swap (reversedMagic[0], reversedMagic[3]);
    std::swap (reversedMagic[1], reversedMagic[2]);

    struct Case
    {
        Bytes bytes;
        bool isOpened;
        const char* why;
    };

    // The table needs 32 + 72N bytes: 104 for one entry, 176 for a count of 2. For 0x20000000, 72N
    // is 9 times 2^32, so in 32 bits the sum would be just 32 and would pass for this 32-byte
    // file.
    const Case cases[] = {
        { makeArchive ({}, 32), true, "magic and no entries" },
        { makeArchive ({ { "a", 104, 0 } }, 104), true, "one entry whose table ends the file" },
        { makeArchive ({}, 24), false, "shorter than the header" },
        { {}, false, "an empty file" },
        { reversedMagic, false, "the magic's bytes reversed" },
        { makeArchive ({ { "a", 0, 0 } }, 103), false, "one byte short of its table" },
        { makeArchive ({}, 32, 2), false, "a count larger than the table in the file" },
        { makeArchive ({}, 32, 0x20000000u), false, "72N wraps to 0 in 32 bits" },
        { makeArchive ({}, 64, 0xFFFFFFFFu), false, "the largest count" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (openBytes (c.bytes), c.isOpened);
        EXPECT_EQ (reader.isOpen(), c.isOpened);
        // Byte 4 is the low byte of the count, so a is expected, as an empty text, in the opened
        // one-entry archive alone.
        EXPECT_EQ (lookUp ("a"), c.isOpened && ! c.bytes.empty() && c.bytes[4] == 1 ? "" : "<none>");
    }

    EXPECT_FALSE (reader.open ("missing")) << "the provider has no such file";
    EXPECT_FALSE (reader.isOpen());
}

TEST_F (ZTUnarchiverTest, FindsTheFirstEntryWithExactlyTheName)
{
    // Data at 32 + 72 * 4 = 320 onwards: "first", "second", "dup-2", then a zero-size entry at the end.
    auto bytes = makeArchive ({ { "a", 320, 5 }, { "ab", 325, 6 }, { "a", 331, 5 }, { "empty", 336, 0 } }, 336);
    std::memcpy (bytes.data() + 320, "firstseconddup-2", 16);
    ASSERT_TRUE (openBytes (bytes));

    struct Case
    {
        const char* name;
        const char* expected;
        const char* why;
    };

    const Case cases[] = {
        { "a", "first", "the first of two entries named a" },
        { "ab", "second", "a longer name is another name" },
        { "A", "<none>", "case matters" },
        { "", "<none>", "the empty name names no entry here" },
        { "abc", "<none>", "a name that extends an entry's name" },
        { "empty", "", "an entry of size 0 at the very end" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (lookUp (c.name), c.expected);
    }

    unsigned size = 1;
    const auto* first = reader.getEntry ("a", &size);
    const auto* empty = reader.getEntry ("empty", &size);
    EXPECT_EQ (size, 0u);
    // Both pointers lie in the one loaded block, so their distance equals that of the offsets, 16
    // bytes. Even the entry of size 0 gets a real pointer, one past the last byte.
    EXPECT_EQ (empty - first, 336 - 320) << "entries are lent in place, at their offsets";
    EXPECT_EQ (reader.getEntry ("a", nullptr), first) << "the size may be left out";
}

// The ranges are checked against 500 bytes: 490 + 11 = 501 is one too many, 0xFFFFFFF0 + 0x20 is
// 0x10 once cut to 32 bits, and 0xFFFFFFFF lies outside even with size 0. The 64-byte name has a
// good range, 464 to 467, so its name alone must rule it out. The ok entry ends exactly at 500.
TEST_F (ZTUnarchiverTest, NeverLendsBytesOutsideTheFile)
{
    const std::string fullName (64, 'n');
    const std::string longestName (63, 'n');

    // Data from 32 + 72 * 6 = 464; the file is 500 bytes.
    const auto bytes = makeArchive ({ { "past-end", 490, 11 },
                                      { "wraps", 0xFFFFFFF0u, 0x20 },
                                      { "far", 0xFFFFFFFFu, 0 },
                                      { fullName, 464, 4 },
                                      { "ok", 496, 4 },
                                      { "past-end", 464, 2 } },
                                    500);
    ASSERT_TRUE (openBytes (bytes)) << "bad entries are absent at lookup; the archive still opens";

    // makeArchive fills the data area with the low byte of each position.
    const auto filler = [] (size_t from, size_t count)
    {
        std::string text;

        for (auto i = from; i < from + count; ++i)
            text += static_cast<char> (static_cast<uint8_t> (i));

        return text;
    };

    struct Case
    {
        std::string name;
        std::string expected;
        const char* why;
    };

    const Case cases[] = {
        { "past-end", filler (464, 2), "the first past-end entry is absent, so the readable second one is found" },
        { "wraps", "<none>", "offset + size wraps to a small number in 32 bits" },
        { "far", "<none>", "an empty entry beyond the end" },
        { fullName, "<none>", "a name field without a zero byte matches nothing" },
        { longestName, "<none>", "nor does its 63-byte prefix" },
        { fullName + "n", "<none>", "a name longer than any field" },
        { "ok", filler (496, 4), "an entry ending at the last byte" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (lookUp (c.name.c_str()), c.expected);
    }
}

TEST_F (ZTUnarchiverTest, UnloadsAndReopensCleanly)
{
    ZTArchiveWriter first;
    first.addEntry ("x", "one", 3);
    ZTArchiveWriter second;
    second.addEntry ("y", "two", 3);

    ASSERT_TRUE (openBytes (toBytes (first.toMemoryBlock())));
    EXPECT_EQ (lookUp ("x"), "one");

    reader.unload();
    reader.unload();
    EXPECT_EQ (lookUp ("x"), "<none>");
    EXPECT_EQ (reader.getArchiveSize(), 0u);

    ASSERT_TRUE (openBytes (toBytes (second.toMemoryBlock())));
    EXPECT_EQ (lookUp ("x"), "<none>");
    EXPECT_EQ (lookUp ("y"), "two");

    // No unload comes first: the archive holding y is still open when this one, at 24 bytes
    // shorter than the header, is refused.
    EXPECT_FALSE (openBytes (makeArchive ({}, 24)));
    EXPECT_EQ (lookUp ("y"), "<none>") << "a failed open leaves the reader empty, not with the old archive";

    ZTUnarchiver withoutProvider;
    EXPECT_FALSE (withoutProvider.open ("archive"));
    EXPECT_EQ (withoutProvider.getEntry ("y", nullptr), nullptr);
}

TEST (ZTArchiveWriterTest, WritesTheLayoutByteForByte)
{
    ZTArchiveWriter writer;
    ASSERT_TRUE (writer.addEntry ("ab", "XYZ", 3));
    ASSERT_TRUE (writer.addEntry ("c", nullptr, 0));

    // 32 header bytes, two table rows of 72 and 3 data bytes make 179. The zero fill stands for
    // the unused header, the name padding and the upper bytes of each number, all of which must
    // match.
    Bytes expected (32 + 72 * 2 + 3, 0);
    const uint8_t magicBytes[] = { 0x72, 0x61, 0x74, 0x7A };
    std::memcpy (expected.data(), magicBytes, 4);
    expected[4] = 2;
    expected[32] = 'a';
    expected[33] = 'b';
    expected[96] = 'c';
    // The data starts at 32 + 72 * 2 = 176. An empty entry still gets an offset, here the end of
    // the file, 176 + 3 = 179.
    expected[160] = 176; // offset of "ab"
    expected[164] = 179; // offset of "c", after "ab"'s data
    expected[168] = 3;   // size of "ab"
    expected[172] = 0;   // size of "c"
    std::memcpy (expected.data() + 176, "XYZ", 3);

    EXPECT_EQ (toBytes (writer.toMemoryBlock()), expected);
}

TEST (ZTArchiveWriterTest, RoundTripsThroughAFile)
{
    const juce::String longestName = juce::String::repeatedString ("n", 63);

    ZTArchiveWriter writer;
    EXPECT_FALSE (writer.addEntry (longestName + "n", "x", 1)) << "64-byte names do not fit";
    // The accented letter takes 2 bytes and the other 62 letters one each, so 63 characters make
    // 64 bytes and leave no room for a terminator.
    EXPECT_FALSE (writer.addEntry (juce::String::fromUTF8 ("\xc3\xa9") + longestName.substring (1), "x", 1))
        << "the limit counts UTF-8 bytes";
    ASSERT_TRUE (writer.addEntry (longestName, "long", 4));
    ASSERT_TRUE (writer.addEntry ("images/knob.png", juce::MemoryBlock ("\0\1\2", 3)));
    ASSERT_TRUE (writer.addEntry ("empty", nullptr, 0));
    EXPECT_EQ (writer.getNumEntries(), 3);

    const juce::TemporaryFile file (".zta");
    ASSERT_TRUE (writer.writeToFile (file.getFile()));

    ZTFileDataProvider provider;
    ZTUnarchiver reader (&provider);
    ASSERT_TRUE (reader.open (file.getFile().getFullPathName().toRawUTF8()));

    struct Case
    {
        juce::String name;
        std::string expected;
        const char* why;
    };

    // The length is given for the knob data because a string made from the literal alone would
    // stop at its first zero byte and be empty.
    const Case cases[] = {
        { longestName, "long", "a 63-byte name" },
        { "images/knob.png", std::string ("\0\1\2", 3), "a slash is an ordinary byte; data holds zeros" },
        { "empty", "", "an empty entry" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        unsigned size = 99;
        const auto* data = reader.getEntry (c.name.toRawUTF8(), &size);
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (data), size), c.expected);
    }
}

TEST (ZTFileDataProviderTest, ReadsOnlyExistingFilesAtAbsolutePaths)
{
    const juce::TemporaryFile file;
    ASSERT_TRUE (file.getFile().replaceWithText ("content"));
    const juce::TemporaryFile emptyFile;
    ASSERT_TRUE (emptyFile.getFile().create());

    struct Case
    {
        juce::String path;
        const char* expected;
        const char* why;
    };

    const Case cases[] = {
        { file.getFile().getFullPathName(), "content", "an existing file" },
        { emptyFile.getFile().getFullPathName(), "", "an empty file gives an empty block" },
        { "", nullptr, "the empty path of a file that was not found" },
        { file.getFile().getFileName(), nullptr, "a relative path" },
        { file.getFile().getParentDirectory().getFullPathName(), nullptr, "a folder" },
        { file.getFile().getFullPathName() + "-missing", nullptr, "a missing file" },
    };

    ZTFileDataProvider provider;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        unsigned size = 99;
        auto* block = provider.loadFile (c.path.toRawUTF8(), &size);
        // Block and expectation must be null together; being fatal, the check also ensures that
        // c.expected is not null when it is compared below.
        ASSERT_EQ (block != nullptr, c.expected != nullptr);

        if (block != nullptr)
        {
            EXPECT_EQ (std::string (static_cast<const char*> (block), size), c.expected);
        }

        // The caller owns the block and releases it with free. For the failing paths it is null,
        // which free ignores.
        std::free (block);
    }
}
