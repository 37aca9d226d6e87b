#pragma once

#include <cstdint>
#include <cstring>

/** The bit pattern of x, for comparisons that must tell -0 from +0 and one NaN from another. */
inline std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
