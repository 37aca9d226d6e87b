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
