/*
 * Decodes a room's values from raw bytes and maps a room index to its resource name, falling back
 * to zeros or room 0 on bad input.
 */
#include "effects/RoomPreset.h"

#include <cstdint>
#include <cstring>

RoomPreset RoomPreset::fromBytes (const void* data, int numBytesGiven) noexcept
{
    RoomPreset preset;

    if (data == nullptr || numBytesGiven <= 0)
        return preset;

    const auto* bytes = static_cast<const unsigned char*> (data);
    // Only whole values count: 10 bytes give 10 / 4 = 2, and values[2] onwards keep their zero
    // initialiser.
    const int numWholeValues = numBytesGiven / 4 < numValues ? numBytesGiven / 4 : numValues;

    for (int k = 0; k < numWholeValues; ++k)
    {
        const auto* p = bytes + 4 * k;
        // Building the word by shifts makes the result independent of the host's byte order and of
        // data's alignment.
        const uint32_t bits = static_cast<uint32_t> (p[0]) | (static_cast<uint32_t> (p[1]) << 8)
                              | (static_cast<uint32_t> (p[2]) << 16) | (static_cast<uint32_t> (p[3]) << 24);
        std::memcpy (&preset.values[k], &bits, sizeof (float));
    }

    return preset;
}

const char* RoomPreset::resourceName (int room) noexcept
{
    static const char* const names[numRooms] = { "normal_rmp", "dark_rmp", "bright_rmp",
                                                 "cold_rmp",   "warm_rmp", "boomy_rmp" };
    return names[room >= 0 && room < numRooms ? room : 0];
}
