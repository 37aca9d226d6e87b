/*
 * Points the builder at a named pipe, where a plain open for reading waits for a writer, and
 * expects an empty keyset list without a hang. The second lambda lets go of readers stuck on the
 * pipe.
 */
#include "processor/InstrumentBuilder.h"
#include "processor/SamplerEngine.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

TEST (InstrumentBuilderSpecialFilesTest, AFifoAtTheArchivePathBuildsNothingWithoutBlocking)
{
    const juce::TemporaryFile fifo (".zta");
    ASSERT_TRUE (SpecialFiles::makeFifo (fifo.getFile()));

    SamplerEngine engine;
    InstrumentBuilder builder (engine.getSounds());
    juce::Array<KeysetInfo> keysets;

    EXPECT_TRUE (SpecialFiles::returnsWithoutBlocking (
        [&] { keysets = builder.build (fifo.getFile().getFullPathName(), "instrument"); },
        [&] { SpecialFiles::releaseFifoReaders (fifo.getFile()); }));
    EXPECT_TRUE (keysets.isEmpty());
}
