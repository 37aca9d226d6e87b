/*
 * Converts between decibels and gain, draws random numbers from one program-wide state, and hands
 * out zeroed 16-byte-aligned blocks that must go back through freeAligned.
 */
#include "effects/Float4.h"

#include <cmath>

float decibelsToGain (float decibels) noexcept
{
    return std::exp (decibels * 0.115129255f);
}

float gainToDecibels (float gain) noexcept
{
    // The floor meets the curve, as 0.00001 is -100 dB, and keeps zero out of the logarithm.
    if (gain <= 0.00001f)
        return -100.0f;

    return 20.0f * std::log10 (gain);
}

namespace
{
XorshiftState programRandomState;
} // namespace

float randomBipolar() noexcept
{
    return nextBipolar (programRandomState);
}

void* allocateAlignedBytes (size_t numBytes) noexcept
{
    if (numBytes == 0)
        return nullptr;

    void* block = _mm_malloc (numBytes, 16);

    if (block != nullptr)
        std::memset (block, 0, numBytes);

    return block;
}

Float4* allocateFloat4Array (size_t n) noexcept
{
    // The division catches counts whose byte size would wrap.
    if (n == 0 || n > static_cast<size_t> (-1) / sizeof (Float4))
        return nullptr;

    return static_cast<Float4*> (allocateAlignedBytes (n * sizeof (Float4)));
}

void freeAligned (void* block) noexcept
{
    if (block != nullptr)
        _mm_free (block);
}
