/*
 * Builds archive files in a temporary folder, opens them with ZTStreamingUnarchiver and checks
 * what comes back for good, damaged and oversized content. Well-formed archives come from
 * ZTArchiveWriter, while makeRawArchive lays out tables with false counts, offsets or sizes.
 * Entries are requested directly or through loadArchiveImage and loadArchiveFont, which share the
 * reader's state. That state has two separate parts: the raw bytes of cached entries, which stay
 * until they are released, and the decoded images, which are kept after their bytes have gone.
 */
#include "storage/ZTStreamingUnarchiver.h"
#include "storage/ArchiveAssets.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestImages.h"
#include "writers/ZTArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Writes the lowest byte first, so 0x01020304 is stored as 04 03 02 01. The vector must already
// hold four bytes from the given position.
void put32 (Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t> (i)] = static_cast<uint8_t> (value >> (8 * i));
}

// The offset counts from the start of the file, not from the end of the table. The name has a
// 64-byte slot, and a longer one would run into the next slot or the offsets.
struct RawEntry
{
    std::string name;
    uint32_t offset;
    uint32_t size;
};

/** A table written by hand, for tables no writer would make; data bytes are their own offsets. */
Bytes makeRawArchive (const std::vector<RawEntry>& entries, size_t totalSize, uint32_t numEntries)
{
    // A table of N entries has a 32-byte header, N names of 64 bytes, N offsets and N sizes, 32 +
    // 72N bytes in all. With N = 5 the offsets start at 352, the sizes at 372 and the data at 392.
    // The buffer holds at least the whole table while it is filled, even if totalSize is smaller.
    Bytes bytes (std::max (totalSize, static_cast<size_t> (32 + 72 * entries.size())), 0);
    put32 (bytes, 0, ZTArchiveTable::magic);
    // The stored count is a separate argument, so it can disagree with the number of entries
    // actually laid out.
    put32 (bytes, 4, numEntries);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        std::memcpy (bytes.data() + 32 + 64 * i, entries[i].name.data(), entries[i].name.size());
        put32 (bytes, 32 + 64 * entries.size() + 4 * i, entries[i].offset);
        put32 (bytes, 32 + 68 * entries.size() + 4 * i, entries[i].size);
    }

    for (size_t i = 32 + 72 * entries.size(); i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t> (i);

    // Cutting comes last, which lets a file end in the middle of its own table.
    bytes.resize (totalSize);
    return bytes;
}

class ZTStreamingUnarchiverTest : public ::testing::Test
{
protected:
    // The other overloads end up here. The check is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    juce::File write (const juce::String& fileName, const void* data, size_t size)
    {
        const auto file = data_.getFolder().getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithData (data, size));
        return file;
    }

    juce::File write (const juce::String& fileName, const Bytes& bytes)
    {
        return write (fileName, bytes.data(), bytes.size());
    }

    juce::File write (const juce::String& fileName, const ZTArchiveWriter& writer)
    {
        const auto block = writer.toMemoryBlock();
        return write (fileName, block.getData(), block.getSize());
    }

    // A missing entry gives "<null>" and an empty one gives "", so the tests can tell the two
    // apart.
    static std::string entryText (ZTStreamingUnarchiver& reader, const char* name)
    {
        int size = -1;
        const auto* data = reader.getEntry (name, size);
        return data == nullptr ? std::string ("<null>")
                               : std::string (reinterpret_cast<const char*> (data), static_cast<size_t> (size));
    }

    TemporaryDataFolder data_;
};
} // namespace

TEST_F (ZTStreamingUnarchiverTest, ReadsEntriesOnDemandAndKeepsThemUntilReleased)
{
    ZTArchiveWriter writer;
    writer.addEntry ("a", "first", 5);
    writer.addEntry ("ab", "second", 6);
    writer.addEntry ("a", "shadowed", 8);
    writer.addEntry ("empty", "", 0);
    ZTStreamingUnarchiver reader (write ("assets.zta", writer));

    ASSERT_TRUE (reader.isArchiveOpen());
    EXPECT_EQ (reader.getNumCachedEntries(), 0) << "only the table is read at open";

    EXPECT_EQ (entryText (reader, "a"), "first") << "the first of two equal names wins";
    EXPECT_EQ (entryText (reader, "ab"), "second");
    EXPECT_EQ (entryText (reader, "A"), "<null>") << "names are compared byte for byte";
    EXPECT_EQ (entryText (reader, "empty"), "");

    int size = 0;
    const auto* first = reader.getEntry ("a", size);
    EXPECT_EQ (reader.getEntry ("a", size), first) << "a cached entry is lent again, not read again";
    // The three are "a", "ab" and "empty". The failed lookup of "A" added nothing, and asking for
    // "a" again did not add a second copy.
    EXPECT_EQ (reader.getNumCachedEntries(), 3);

    reader.releaseEntry ("a");
    // Releasing a name that is not cached does nothing, so the count below drops only by the one
    // for "a".
    reader.releaseEntry ("never asked for");
    EXPECT_EQ (reader.getNumCachedEntries(), 2);
    EXPECT_EQ (entryText (reader, "a"), "first") << "a released entry is read from the file again";
}

TEST_F (ZTStreamingUnarchiverTest, AnArchiveThatCannotBeReadLeavesTheReaderNotOpen)
{
    auto reversedMagic = makeRawArchive ({}, 32, 0);
    std::reverse (reversedMagic.begin(), reversedMagic.begin() + 4);
    // One entry needs 32 + 72 = 104 bytes, which is exactly the file's size, but the count claims
    // two and would need 176.
    const auto countPastTheFile = makeRawArchive ({ { "a", 104, 0 } }, 104, 2);
    // Wrapped to a signed 32-bit number, 32 + 72N would come to -40 here and seem to fit in the
    // 64-byte file.
    const auto hugeCount = makeRawArchive ({}, 64, 0xffffffffu);
    const auto shortTable = makeRawArchive ({ { "a", 0, 1 } }, 103, 1);

    struct Case
    {
        juce::File file;
        const char* why;
    };

    const Case cases[] = {
        { {}, "an empty path" },
        { data_.getFolder().getChildFile ("missing.zta"), "no file at the path" },
        { data_.getFolder(), "a folder at the path" },
        { write ("short.zta", "ratz", 4), "fewer than 8 bytes" },
        { write ("reversed.zta", reversedMagic), "the magic's bytes reversed" },
        { write ("count.zta", countPastTheFile), "N larger than the table the file holds" },
        { write ("huge.zta", hugeCount), "N so large that 32 + 72N only fits in 64 bits" },
        { write ("table.zta", shortTable), "a file one byte shorter than its table" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTStreamingUnarchiver reader (c.file);
        EXPECT_FALSE (reader.isArchiveOpen());

        // Starting from a nonzero size shows that a failed call sets it to 0 itself. The image and
        // font loaders must cope with a closed reader too, giving an invalid image and the default
        // font.
        int size = 7;
        EXPECT_EQ (reader.getEntry ("a", size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_FALSE (loadArchiveImage (reader, "a").isValid());
        EXPECT_EQ (loadArchiveFont (reader, "a").getTypefaceName(), juce::Font().getTypefaceName());
    }
}

TEST_F (ZTStreamingUnarchiverTest, ABadEntryIsAbsentWhileTheOthersStillLoad)
{
    // Table of 5 entries: 32 + 360 = 392 bytes, file 400 bytes.
    const auto bytes = makeRawArchive ({ { "good", 392, 8 },
                                         { "pastEnd", 396, 5 },
                                         { "negativeOffset", 0x80000000u, 4 },
                                         { "negativeSize", 392, 0xfffffff0u },
                                         { "wraps", 0x7fffffffu, 0x7fffffffu } },
                                       400,
                                       5);
    // Each bad entry breaks a different check. "pastEnd" ends at 401 in a 400-byte file. As signed
    // 32-bit numbers, "negativeOffset" starts below zero and "negativeSize" is -16, which would
    // put its end at 376, inside the file. The offset and size of "wraps" are both positive, but
    // their 32-bit sum wraps to -2. "good" ends at exactly 400 and must be accepted.
    ZTStreamingUnarchiver reader (write ("bad.zta", bytes));
    ASSERT_TRUE (reader.isArchiveOpen());

    for (const auto* name : { "pastEnd", "negativeOffset", "negativeSize", "wraps" })
    {
        SCOPED_TRACE (name);
        int size = 7;
        EXPECT_EQ (reader.getEntry (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    int size = 0;
    const auto* good = reader.getEntry ("good", size);
    ASSERT_NE (good, nullptr);
    ASSERT_EQ (size, 8);
    // The data bytes hold the low byte of their own file offset, so 136 proves that the read began
    // at 392.
    EXPECT_EQ (good[0], static_cast<uint8_t> (392 & 0xff));
    EXPECT_EQ (reader.getNumCachedEntries(), 1) << "refused entries are never cached";
}

TEST_F (ZTStreamingUnarchiverTest, ALaterEntryOfTheSameNameStandsInForABadOne)
{
    // Two entries make a table of 32 + 144 = 176 bytes, so the second "x" holds the last four
    // bytes of the file, while the first points past its end. The rule that the first of equal
    // names wins therefore applies only to entries that can be read.
    const auto bytes = makeRawArchive ({ { "x", 1000, 4 }, { "x", 176, 4 } }, 180, 2);
    ZTStreamingUnarchiver reader (write ("twice.zta", bytes));

    int size = 0;
    const auto* data = reader.getEntry ("x", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, 4);
    EXPECT_EQ (data[0], 176);
}

TEST_F (ZTStreamingUnarchiverTest, ImagesAreDecodedAndReleasedAtOnce)
{
    const auto png = TestImages::toPng (TestImages::solid (6, 4, juce::Colour (0xff336699)));
    ZTArchiveWriter writer;
    writer.addEntry ("pic.png", png);
    writer.addEntry ("tiny", "\x89PNG", 4);
    writer.addEntry ("junk", "not a picture at all", 20);
    ZTStreamingUnarchiver reader (write ("images.zta", writer));

    const auto image = loadArchiveImage (reader, "pic.png");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 6);
    EXPECT_EQ (image.getHeight(), 4);
    // PNG is lossless, so the last pixel must match its colour exactly.
    EXPECT_EQ (image.getPixelAt (5, 3).getARGB(), 0xff336699u);
    EXPECT_EQ (reader.getNumCachedEntries(), 0) << "the image's bytes leave the cache once decoded";

    EXPECT_FALSE (loadArchiveImage (reader, "tiny").isValid()) << "fewer than 5 bytes";
    EXPECT_FALSE (loadArchiveImage (reader, "junk").isValid());
    EXPECT_FALSE (loadArchiveImage (reader, "missing").isValid());
    EXPECT_EQ (reader.getNumCachedEntries(), 0);
}

TEST_F (ZTStreamingUnarchiverTest, FontsComeFromTheirEntryWhichStaysCached)
{
    const juce::File fontFile ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

    if (! fontFile.existsAsFile())
        GTEST_SKIP() << "no font file on this machine to build the fixture from";

    juce::MemoryBlock fontData;
    ASSERT_TRUE (fontFile.loadFileAsData (fontData));
    ZTArchiveWriter writer;
    writer.addEntry ("font.ttf", fontData);
    writer.addEntry ("junk.ttf", "not a font", 10);
    ZTStreamingUnarchiver reader (write ("fonts.zta", writer));

    const auto font = loadArchiveFont (reader, "font.ttf");
    EXPECT_EQ (font.getTypefaceName(), "DejaVu Sans");
    // Unlike an image, a font leaves its entry in the cache after loading.
    EXPECT_EQ (reader.getNumCachedEntries(), 1);
    EXPECT_EQ (loadArchiveFont (reader, "font.ttf").getTypefacePtr(), font.getTypefacePtr())
        << "a second caller shares the typeface, and so its rendered glyphs";

    const auto defaultName = juce::Font().getTypefaceName();
    EXPECT_EQ (loadArchiveFont (reader, "missing.ttf").getTypefaceName(), defaultName);
    EXPECT_EQ (loadArchiveFont (reader, "junk.ttf").getTypefaceName(), defaultName) << "bytes that are not a font";
}

// Images are kept by name together with the outcome of the load, so a failure is remembered as
// well. Five different requests could not be told apart by validity alone, which is why the test
// also counts the kept images: "pic.png", "junk" and "missing" make three, although each was asked
// for twice.
TEST_F (ZTStreamingUnarchiverTest, EachPictureIsDecodedOnceAndSharedByEveryCaller)
{
    ZTArchiveWriter writer;
    writer.addEntry ("pic.png", TestImages::toPng (TestImages::solid (6, 4, juce::Colour (0xff336699))));
    writer.addEntry ("junk", "not a picture at all", 20);
    ZTStreamingUnarchiver reader (write ("shared.zta", writer));

    const auto first = loadArchiveImage (reader, "pic.png");
    const auto second = loadArchiveImage (reader, "pic.png");
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getPixelData(), second.getPixelData()) << "the second caller shares the first one's pixels";

    for (const auto* name : { "junk", "missing", "junk", "missing" })
        EXPECT_FALSE (loadArchiveImage (reader, name).isValid()) << name;

    EXPECT_EQ (reader.getNumKeptImages(), 3) << "a picture that is missing or broken is not looked for again";
    EXPECT_EQ (reader.getNumCachedEntries(), 0) << "the bytes still leave the cache once decoded";
}

TEST_F (ZTStreamingUnarchiverTest, ADamagedPictureIsAMissingPicture)
{
    const auto png = TestImages::toPng (TestImages::solid (40, 30, juce::Colour (0xff336699)));
    const auto* bytes = static_cast<const char*> (png.getData());
    const auto size = png.getSize();

    auto flipped = png;
    static_cast<uint8_t*> (flipped.getData())[size / 2] ^= 0x10;

    // Drops the last 16 bytes and puts back the final 12, which are the PNG's closing chunk. Only
    // the four bytes just before that chunk are lost, so the file still ends as a complete one
    // would.
    auto truncatedData = png;
    truncatedData.setSize (size - 16);
    truncatedData.append (bytes + size - 12, 12);

    struct Case
    {
        juce::MemoryBlock bytes;
        const char* why;
    };

    // The 33 bytes of the header case are the 8-byte PNG signature and the 25-byte first chunk,
    // which gives the dimensions but no pixels.
    const Case cases[] = {
        { flipped, "one bit flipped in the image data" },
        { juce::MemoryBlock (bytes, size / 2), "cut in half" },
        { juce::MemoryBlock (bytes, size * 9 / 10), "cut to 90 %" },
        { juce::MemoryBlock (bytes, 100), "cut to 100 bytes" },
        { juce::MemoryBlock (bytes, 33), "the header alone" },
        { truncatedData, "the image data's last bytes gone, the end chunk kept" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTArchiveWriter writer;
        writer.addEntry ("good.png", png);
        writer.addEntry ("bad.png", c.bytes);
        ZTStreamingUnarchiver reader (write ("damaged.zta", writer));

        // The damaged picture is requested first, so the good one also shows that a failed decode
        // leaves the reader usable.
        EXPECT_FALSE (loadArchiveImage (reader, "bad.png").isValid());
        EXPECT_TRUE (loadArchiveImage (reader, "good.png").isValid()) << "the other pictures still load";
    }
}

// Both limits are inclusive. A side of 4096 pixels loads and 4097 does not, checked for width and
// height separately, and an entry of exactly maxEntrySize bytes is still lent out.
TEST_F (ZTStreamingUnarchiverTest, PicturesAndEntriesBeyondTheirLimitsAreRefused)
{
    const auto picture = [] (int width, int height)
    { return TestImages::toPng (TestImages::solid (width, height, juce::Colours::red)); };

    ZTArchiveWriter writer;
    writer.addEntry ("4096x1.png", picture (4096, 1));
    writer.addEntry ("4097x1.png", picture (4097, 1));
    writer.addEntry ("1x4097.png", picture (1, 4097));

    constexpr auto limit = static_cast<size_t> (ZTStreamingUnarchiver::maxEntrySize);
    juce::MemoryBlock atTheLimit (limit, true), overTheLimit (limit + 1, true);
    writer.addEntry ("at-limit", atTheLimit);
    writer.addEntry ("over-limit", overTheLimit);
    ZTStreamingUnarchiver reader (write ("limits.zta", writer));

    EXPECT_EQ (loadArchiveImage (reader, "4096x1.png").getWidth(), 4096);
    EXPECT_FALSE (loadArchiveImage (reader, "4097x1.png").isValid()) << "wider than 4096";
    EXPECT_FALSE (loadArchiveImage (reader, "1x4097.png").isValid()) << "taller than 4096";

    int size = 0;
    EXPECT_NE (reader.getEntry ("at-limit", size), nullptr);
    EXPECT_EQ (size, ZTStreamingUnarchiver::maxEntrySize);

    size = 7;
    EXPECT_EQ (reader.getEntry ("over-limit", size), nullptr) << "16 MiB and one byte";
    EXPECT_EQ (size, 0);
}
