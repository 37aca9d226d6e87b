#include "processor/PcmFrameReader.h"

#include <gtest/gtest.h>

TEST (PcmFrameReaderTest, ScalesEverySixteenBitValueExactlyAsTheQuotient)
{
    for (int v = -32768; v <= 32767; ++v)
    {
        volatile auto asFloat = (float) v; // keeps the division from being folded at compile time
        ASSERT_EQ (PcmFrameReader::pcmToFloat ((std::int16_t) v), asFloat / 32767.0f) << v;
    }
}
