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
        EXPECT_TRUE (target.createSymbolicLink (file, true));
        return file;
    }

    juce::TemporaryFile temporary;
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
        ASSERT_TRUE (SpecialFiles::returnsWithoutBlocking ([&] { block = readRegularFile (c.file, c.maxBytes); },
                                                           [&] { SpecialFiles::releaseFifoReaders (fifo); }));
        ASSERT_EQ (block != nullptr, c.expected != nullptr);

        if (block != nullptr)
        {
            EXPECT_EQ (block->toString(), c.expected);
        }
    }
}
