#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/** The raw bytes of a stage's plain state records, taken before one step and compared after it, to tell
    whether the step left the stage at a fixed point. A step that changes nothing leaves every later step
    with the same input changing nothing either, so the stage's output repeats bit for bit.

    A visitor is a callable taking a callable part (const void* data, size_t size); it must name the same
    parts in the same order on both calls. Records that do not fit make the comparison fail, never pass.
    Fixed capacity, no allocation, no locks: safe on the audio thread.
*/
class StateProbe
{
public:
    static constexpr std::size_t capacity = 8192;

    template <typename Visitor>
    void capture (Visitor&& visitParts) noexcept
    {
        used = 0;
        fits = true;
        visitParts (
            [this] (const void* data, std::size_t size) noexcept
            {
                if (! fits || size > capacity - used)
                {
                    fits = false;
                    return;
                }

                std::memcpy (bytes + used, data, size);
                used += size;
            });
    }

    template <typename Visitor>
    bool isUnchanged (Visitor&& visitParts) const noexcept
    {
        if (! fits)
            return false;

        std::size_t position = 0;
        bool same = true;
        visitParts (
            [&] (const void* data, std::size_t size) noexcept
            {
                same = same && size <= used - position && std::memcmp (bytes + position, data, size) == 0;
                position += size;
            });

        return same && position == used;
    }

    /** True when every sample of x (numSamples of them, stride apart) has the bits of the first. */
    static bool isConstant (const float* x, int numSamples, int stride = 1) noexcept
    {
        if (x == nullptr || numSamples <= 0)
            return false;

        std::uint32_t first, any = 0;
        std::memcpy (&first, x, sizeof (first));

        for (int i = 1; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, x + (std::ptrdiff_t) i * stride, sizeof (bits));
            any |= bits ^ first;
        }

        return any == 0;
    }

private:
    unsigned char bytes[capacity] {};
    std::size_t used = 0;
    bool fits = false;
};
