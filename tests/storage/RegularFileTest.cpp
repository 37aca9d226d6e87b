/*
 * Checks reading from paths that may lead to something other than a regular file, such as a FIFO,
 * a device or a folder. isRegularFile follows links before it decides, readRegularFile loads a
 * whole file up to a cap or gives null, and RegularFileReader reads ranges from a file it keeps
 * open. The fixture gives each test its own folder, which child and link fill. FIFOs and /dev/zero
 * tie these tests to Unix-like systems.
 */
#include "storage/RegularFile.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

namespace
{
class RegularFileTest : public ::testing::Test
{
protected:
    juce::File child (const char* name) const { return folder.getChildFile (name); }

    juce::File link (const char* name, const juce::File& target) const
    {
        const auto file = child (name);
        // EXPECT because a failed ASSERT returns without a value, which a function returning a
        // File cannot do.
        EXPECT_TRUE (target.createSymbolicLink (file, true));
        return file;
    }

    juce::TemporaryFile temporary;
    // Declared after temporary, because the initialiser turns that member's unique path into a
    // folder.
    juce::File folder { [this]
                        {
                            const auto f = temporary.getFile();
                            (void) f.createDirectory();
                            return f;
                        }() };
};
} // namespace

TEST_F (RegularFileTest, ReadsRegularFilesUpToTheCapAndRefusesEverythingElseWithoutBlocking)
{
    const auto file = child ("kit.bin");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    const auto empty = child ("empty.bin");
    ASSERT_TRUE (empty.create());
    const auto fifo = child ("fifo.bin");
    ASSERT_TRUE (SpecialFiles::makeFifo (fifo));

    struct Case
    {
        juce::File file;
        size_t maxBytes;
        bool isRegular;
        const char* expected;
        const char* why;
    };

    // The second row is regular and still gives null: 10 bytes exceed a cap of 9, and no shortened
    // content is returned. The device has size 0, so comparing its size with the cap would let it
    // through.
    const Case cases[] = {
        { file, 10, true, "0123456789", "a regular file as large as the cap" },
        { file, 9, true, nullptr, "one byte over the cap" },
        { empty, 10, true, "", "an empty file" },
        { link ("link.bin", file), 10, true, "0123456789", "a link to a regular file is followed" },
        { fifo, 10, false, nullptr, "a FIFO, whose open would wait for a writer" },
        { link ("fifo-link.bin", fifo), 10, false, nullptr, "a link to a FIFO" },
        { link ("zero.bin", juce::File ("/dev/zero")),
          1 << 20,
          false,
          nullptr,
          "a link to an endless device of size 0" },
        { link ("dangling.bin", child ("missing.bin")), 10, false, nullptr, "a link to nothing" },
        { folder, 10, false, nullptr, "a folder" },
        { juce::File(), 10, false, nullptr, "an empty path" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (isRegularFile (c.file), c.isRegular);

        std::unique_ptr<juce::MemoryBlock> block;
        // Opening a FIFO for reading waits until a writer comes, so a plain call could hang the
        // whole run. The second function is there to free a reader stuck on the FIFO.
        ASSERT_TRUE (SpecialFiles::returnsWithoutBlocking ([&] { block = readRegularFile (c.file, c.maxBytes); },
                                                           [&] { SpecialFiles::releaseFifoReaders (fifo); }));
        ASSERT_EQ (block != nullptr, c.expected != nullptr);

        if (block != nullptr)
        {
            EXPECT_EQ (block->toString(), c.expected);
        }
    }
}

TEST_F (RegularFileTest, ReaderReadsOnlyRangesInsideTheFileItOpened)
{
    const auto file = child ("table.bin");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    RegularFileReader reader (file);
    ASSERT_TRUE (reader.isOpen());
    ASSERT_EQ (reader.getLength(), 10);

    struct Case
    {
        juce::int64 offset;
        size_t numBytes;
        const char* expected;
        const char* why;
    };

    // The end of the range decides: 7 + 3 = 10 is allowed, 8 + 3 = 11 is not. In the last row 1
    // plus the largest size_t wraps to 0, so a plain sum would look valid.
    const Case cases[] = {
        { 0, 10, "0123456789", "the whole file" },
        { 7, 3, "789", "a range that ends at the end" },
        { 10, 0, "", "nothing, at the end" },
        { 8, 3, nullptr, "one byte past the end" },
        { 11, 0, nullptr, "an offset past the end" },
        { -1, 1, nullptr, "a negative offset" },
        { 1, static_cast<size_t> (-1), nullptr, "a size that wraps the offset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        char bytes[16] {};
        const auto isRead = reader.readAt (c.offset, bytes, c.numBytes);
        ASSERT_EQ (isRead, c.expected != nullptr);

        if (isRead)
        {
            EXPECT_EQ (std::string (bytes, c.numBytes), c.expected);
        }
    }

    EXPECT_FALSE (RegularFileReader (child ("missing.bin")).isOpen());

    // Cut short behind the reader's back: the bytes that are gone cannot be read.
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        // JUCE opens an existing file at its end and truncate cuts at the current position, so the
        // position is set first.
        ASSERT_TRUE (out.setPosition (4));
        ASSERT_TRUE (out.truncate().wasOk());
    }

    char bytes[16] {};
    // The reader opened the file at 10 bytes and 4 are left, so the range 0 to 10 that was valid
    // before must now fail.
    EXPECT_TRUE (reader.readAt (0, bytes, 4));
    EXPECT_FALSE (reader.readAt (0, bytes, 10));
}
