#include "effects/SettledFilterBlock.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// A filter run through SettledFilterBlock against the same filter run plainly, bit for bit, while the input
// moves between constant values, silence and a sweep, and the block size changes.
namespace
{
TEST (SettledFilterBlockTest, MatchesThePlainFilterBitForBit)
{
    struct Phase
    {
        float value; // NaN: a sweep
        int numBlocks, blockSize;
        const char* why;
    };

    const Phase phases[] = {
        { 0.0f, 50, 256, "silence from the start" }, { 0.5f, 400, 256, "a constant after a settled silence" },
        { -0.25f, 400, 256, "another constant" },    { 0.0f, 400, 256, "silence after a constant" },
        { 0.0f, 50, 100, "another block size" },     { std::numeric_limits<float>::quiet_NaN(), 20, 64, "a sweep" },
        { 0.0f, 400, 64, "silence again" },
    };

    juce::IIRFilter viaBlock, plain;

    for (auto* filter : { &viaBlock, &plain })
        filter->setCoefficients (juce::IIRCoefficients::makeLowPass (48000.0, 300.0, 0.7));

    SettledFilterBlock block;
    std::vector<float> a, b;
    juce::int64 position = 0;

    for (const auto& phase : phases)
    {
        SCOPED_TRACE (phase.why);

        for (int k = 0; k < phase.numBlocks; ++k)
        {
            a.resize ((size_t) phase.blockSize);

            for (size_t i = 0; i < a.size(); ++i)
                a[i] =
                    std::isnan (phase.value) ? std::sin (0.001f * (float) (position + (juce::int64) i)) : phase.value;

            b = a;
            block.process (viaBlock, a.data(), phase.blockSize, true);
            plain.processSamples (b.data(), phase.blockSize);

            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i])) << "at " << position + (juce::int64) i;

            position += phase.blockSize;
        }
    }

    EXPECT_GT (block.settledBlocks, 0);
}

// The bytes that pad the framework's filter out to its size belong to no member, so nothing keeps them: a
// settled filter whose padding came out otherwise (another allocation, another compiler's stores) is still
// settled.
TEST (SettledFilterBlockTest, TheFiltersPaddingDoesNotCount)
{
    juce::IIRFilter filter;
    filter.setCoefficients (juce::IIRCoefficients::makeLowPass (48000.0, 300.0, 0.7));
    SettledFilterBlock block;
    std::vector<float> silence (256);

    for (int k = 0; k < 400; ++k)
    {
        std::fill (silence.begin(), silence.end(), 0.0f);
        block.process (filter, silence.data(), 256, true);
    }

    ASSERT_GT (block.settledBlocks, 0) << "the filter settles on silence";
    const auto settledBefore = block.settledBlocks;

    // Whatever lies past the filter's last member (its active flag) in the object.
    auto* bytes = reinterpret_cast<unsigned char*> (&filter);
    const auto padding = sizeof (juce::SpinLock) + sizeof (juce::IIRCoefficients) + 2 * sizeof (float) + sizeof (bool);
    ASSERT_LT (padding, sizeof (filter)) << "no padding to write to";

    for (int k = 0; k < 10; ++k)
    {
        for (auto i = padding; i < sizeof (filter); ++i)
            bytes[i] = (unsigned char) (0x5a + 17 * k + (int) i);

        std::fill (silence.begin(), silence.end(), 0.0f);
        block.process (filter, silence.data(), 256, true);
    }

    EXPECT_EQ (block.settledBlocks, settledBefore + 10);
}
} // namespace
