#include "storage/ZTStreamingUnarchiver.h"
#include "support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// POSIX only: opening a FIFO for reading blocks until a writer comes, so the reader must not open one.
TEST (ZTStreamingUnarchiverFifoTest, AFifoAtTheArchivePathGivesAReaderThatIsNotOpenWithoutBlocking)
{
    TemporaryDataFolder data;
    const auto fifo = data.getFolder().getChildFile ("Assets.zta");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto link = data.getFolder().getChildFile ("link.zta");
    ASSERT_TRUE (fifo.createSymbolicLink (link, true));

    for (const auto& file : { fifo, link })
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        ZTStreamingUnarchiver reader (file);
        EXPECT_FALSE (reader.isArchiveOpen());

        int size = 3;
        EXPECT_EQ (reader.getEntry ("a", size), nullptr);
        EXPECT_EQ (size, 0);
    }
}
