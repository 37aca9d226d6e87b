/*
 * Checks that a SampleDelayLine returns each sample after the requested number of process calls,
 * with the delay limited to 0 to 9999, and that a new delay or a clear treats the stored samples
 * as promised. Lines come from create and go back through destroy, which LinePtr calls when it
 * leaves scope.
 */
#include "effects/SampleDelayLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct LineDeleter
{
    void operator() (SampleDelayLine* line) const { SampleDelayLine::destroy (line); }
};

using LinePtr = std::unique_ptr<SampleDelayLine, LineDeleter>;
} // namespace

TEST (SampleDelayLineTest, DelaysByTheStoredNumberOfSamples)
{
    struct Case
    {
        int requested;
        int effective;
        const char* why;
    };

    const Case cases[] = {
        { 0, 0, "the sample just written comes back at once" },
        { 3, 3, "a short delay" },
        { 9999, 9999, "the longest delay" },
        { 20000, 9999, "longer delays are clamped to size - 1" },
        { -5, 0, "negative delays count as 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        LinePtr line (SampleDelayLine::create());
        ASSERT_NE (line, nullptr);
        EXPECT_EQ (line->size, 10000);

        line->clearWithDelay (c.requested);
        // The field keeps the request as given, even -5 or 20000; the limit shows only in the
        // output.
        EXPECT_EQ (line->delay, c.requested);

        // Inputs count from 1, so a 0 can only mean that nothing has arrived yet. With a delay of
        // 3, the call at i = 3 returns 1.
        for (int i = 0; i < c.effective + 10; ++i)
        {
            const float y = line->process (static_cast<float> (i + 1));
            ASSERT_EQ (y, i >= c.effective ? static_cast<float> (i + 1 - c.effective) : 0.0f) << "sample " << i;
        }
    }
}

TEST (SampleDelayLineTest, NewDelayKeepsTheBufferedAudio)
{
    LinePtr line (SampleDelayLine::create());
    line->clearWithDelay (2);

    for (int i = 1; i <= 20; ++i)
        line->process (static_cast<float> (i));

    // Sample 21 with a delay of 5 gives back sample 16, which was written while the delay was
    // still 2.
    line->setDelay (5);
    EXPECT_EQ (line->process (21.0f), 16.0f);
    EXPECT_EQ (line->process (22.0f), 17.0f);

    line->clear();
    EXPECT_EQ (line->delay, 5);
    EXPECT_EQ (line->writeIndex, 9999);
    EXPECT_EQ (line->process (1.0f), 0.0f);
}
