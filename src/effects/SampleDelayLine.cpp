/*
 * Manages a ring buffer whose read index trails the write index by the delay; a new delay or a
 * clear ends in placeReadIndex, which restores that distance.
 */
#include "effects/SampleDelayLine.h"

#include <algorithm>
#include <new>

SampleDelayLine* SampleDelayLine::create() noexcept
{
    auto* line = new (std::nothrow) SampleDelayLine();

    if (line == nullptr)
        return nullptr;

    line->buffer = new (std::nothrow) float[capacity]();

    if (line->buffer == nullptr)
    {
        delete line;
        return nullptr;
    }

    return line;
}

void SampleDelayLine::destroy (SampleDelayLine* line) noexcept
{
    if (line == nullptr)
        return;

    delete[] line->buffer;
    delete line;
}

void SampleDelayLine::setDelay (int newDelay) noexcept
{
    delay = newDelay;
    placeReadIndex();
}

void SampleDelayLine::clear() noexcept
{
    std::fill (buffer, buffer + size, 0.0f);
    // The first process call after a clear writes the last slot, then wraps to 0.
    writeIndex = size - 1;
    placeReadIndex();
}

void SampleDelayLine::clearWithDelay (int newDelay) noexcept
{
    delay = newDelay;
    clear();
}

void SampleDelayLine::placeReadIndex() noexcept
{
    // With writeIndex 5, delay 8 and size 10000 this gives -3, which wraps to 9997.
    readIndex = writeIndex - std::min (std::max (delay, 0), size - 1);

    if (readIndex < 0)
        readIndex += size;
}
