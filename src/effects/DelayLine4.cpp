#include "effects/DelayLine4.h"

DelayLine4::~DelayLine4()
{
    freeAligned (buffer);
}

bool DelayLine4::resize (int n) noexcept
{
    if (buffer != nullptr && size == n)
    {
        std::memset (static_cast<void*> (buffer), 0, sizeof (Float4) * static_cast<size_t> (size));
    }
    else
    {
        freeAligned (buffer);
        buffer = nullptr;
        size = juce::jmax (0, n);
        sizeAsFloat4 = broadcast (static_cast<float> (size));
        delay = min4 (delay, broadcast (static_cast<float> (juce::jmax (0, size - 1))));

        if (size > 0)
            buffer = allocateFloat4Array (static_cast<size_t> (size));

        if (buffer == nullptr)
        {
            size = 0;
            sizeAsFloat4 = zero4();
            writeIndex = 0;
            readPosition = zero4();
            previous = zero4();
            return n <= 0;
        }
    }

    readPosition = zero4();
    writeIndex = 0;
    setDelay (delay);
    return true;
}

void DelayLine4::clear() noexcept
{
    if (buffer != nullptr)
        std::memset (static_cast<void*> (buffer), 0, sizeof (Float4) * static_cast<size_t> (size));

    writeIndex = 0;
    readPosition = zero4();
    setDelay (delay);
}

Float4 DelayLine4::allpass (Float4 x, Float4 g) noexcept
{
    if (buffer == nullptr)
        return x;

    auto d = readAndKeep();
    selectIfLessOrEqual (d, delay, zero4(), x);

    const auto w = x + g * d;
    buffer[writeIndex] = w;
    const auto result = d - g * w;

    advanceReadPosition();

    if (++writeIndex >= size)
        writeIndex = 0;

    return result;
}
