/*
 * Keeps four delays in one ring and runs allpass steps on it, singly or by block. A successful
 * resize and clear both zero the positions and then reapply the delay, because setDelay derives
 * the read position from the write index. Each step reads, then writes, then moves both positions
 * on.
 */
#include "effects/DelayLine4.h"

bool DelayLine4::resize (int n) noexcept
{
    if (! buffer.isEmpty() && size == n)
    {
        buffer.clear();
    }
    else
    {
        buffer.release();
        size = juce::jmax (0, n);
        sizeAsFloat4 = simd::broadcast (static_cast<float> (size));
        // A delay kept from before is cut to the new size: 10 samples on a line of 8 become 7.
        delay = min4 (delay, simd::broadcast (static_cast<float> (juce::jmax (0, size - 1))));

        if (size > 0)
            buffer.allocate (static_cast<size_t> (size));

        if (buffer.isEmpty())
        {
            size = 0;
            sizeAsFloat4 = simd::zero4();
            writeIndex = 0;
            readPosition = simd::zero4();
            previous = simd::zero4();
            // Ending without a buffer counts as success only if none was asked for.
            return n <= 0;
        }
    }

    readPosition = simd::zero4();
    writeIndex = 0;
    setDelay (delay);
    return true;
}

void DelayLine4::clear() noexcept
{
    buffer.clear();

    writeIndex = 0;
    readPosition = simd::zero4();
    setDelay (delay);
}

Float4 DelayLine4::allpass (Float4 x, Float4 g) noexcept
{
    if (buffer.isEmpty())
        return x;

    auto d = readAndKeep();
    selectIfLessOrEqual (d, delay, simd::zero4(), x);

    const auto w = x + g * d;
    buffer[writeIndex] = w;
    const auto result = d - g * w;

    advanceReadPosition();

    if (++writeIndex >= size)
        writeIndex = 0;

    return result;
}

int DelayLine4::countUniformWrites (int numWritten, Float4& newest) const noexcept
{
    newest = simd::zero4();

    if (buffer.isEmpty() || numWritten <= 0)
        return 0;

    const int count = juce::jmin (numWritten, size);
    // writeIndex is the next slot to fill, so the newest entry lies one before it: 7 for size 8
    // and index 0.
    int index = writeIndex > 0 ? writeIndex - 1 : size - 1;
    newest = buffer[index];
    // Compared as bits, so 0 and -0 differ while identical NaNs match.
    const auto first = _mm_castps_si128 (newest.v);

    for (int k = 1; k < count; ++k)
    {
        index = index > 0 ? index - 1 : size - 1;
        const auto bits = _mm_castps_si128 (buffer[index].v);

        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (bits, first)) != 0xffff)
            return k;
    }

    return count;
}

void DelayLine4::allpassInto (const Float4* in, Float4* out, Float4 g, int n) noexcept
{
    const auto keep = oneMinusFraction, blend = fraction;
    const Float4 passesInput = _mm_cmple_ps (delay, simd::zero4());
    auto older = previous;

    const auto step = [&] (int j, Float4 v, Float4& entry)
    {
        const auto x = in[j];
        auto d = keep * v + blend * older;
        older = v;
        d = selectByMask (passesInput, x, d);

        const auto stored = x + g * d;
        entry = stored;
        out[j] = d - g * stored;
    };

    // On false no step has run, so previous is untouched and the per-sample path starts from the
    // same state.
    if (! forEachReadAndWrite (n, step))
    {
        for (int j = 0; j < n; ++j)
            out[j] = allpass (in[j], g);

        return;
    }

    previous = older;
}
