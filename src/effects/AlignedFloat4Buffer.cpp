/*
 * Owns one zeroed, aligned block; allocate frees the old block before it asks for a new one, so a
 * failed call leaves the buffer empty.
 */
#include "effects/AlignedFloat4Buffer.h"

AlignedFloat4Buffer::~AlignedFloat4Buffer()
{
    release();
}

bool AlignedFloat4Buffer::allocate (std::size_t n) noexcept
{
    release();

    // Dividing instead of multiplying keeps a huge n from wrapping the byte size round to a small
    // block.
    if (n == 0 || n > static_cast<std::size_t> (-1) / sizeof (Float4))
        return false;

    auto* block = _mm_malloc (n * sizeof (Float4), 16);

    if (block == nullptr)
        return false;

    std::memset (block, 0, n * sizeof (Float4));
    values = static_cast<Float4*> (block);
    numValues = n;
    return true;
}

void AlignedFloat4Buffer::release() noexcept
{
    if (values != nullptr)
        _mm_free (values);

    values = nullptr;
    numValues = 0;
}

void AlignedFloat4Buffer::clear() noexcept
{
    if (values != nullptr)
        std::memset (static_cast<void*> (values), 0, sizeof (Float4) * numValues);
}
