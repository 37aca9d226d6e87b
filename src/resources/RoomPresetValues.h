#pragma once

#include <cstdint>

/** The values of the six built-in rooms, from which the build writes the embedded room presets.

    Header-only and free of JUCE so that the resource generator can include it without the library.
    Each room is 26 normalised values in the order of the reverb's descriptor rows, then a trailing
    word that no reader uses.
*/
namespace RoomPresetValues
{
constexpr int numRooms = 6;
constexpr int numValues = 26;

struct Room
{
    const char* resourceName;
    float values[numValues];
    uint32_t trailingWord;
};

// Columns of the designed room table, one room per entry, in room-index order.
constexpr Room rooms[numRooms] = {
    { "normal_rmp",
      { 0.011111111f, 0.0f,        0.75f,        0.0349606f,   0.12820515f, 0.58461475f, 0.0f,
        0.75f,        0.18269138f, 0.1923077f,   0.42307717f,  0.05860265f, 0.7678155f,  0.83249956f,
        0.86837447f,  0.17875007f, 0.30037498f,  0.5f,         0.6625001f,  1.0f,        1.0f,
        0.0f,         0.81757796f, 0.011434681f, 0.018181741f, 0.0f },
      1 },
    { "dark_rmp",
      { 0.044366427f, 0.0f,         0.75f,        0.10258443f,  0.12820515f,  0.35384536f, 0.0f,
        0.5f,         0.019802926f, 0.1923077f,   0.6282056f,   0.046471372f, 0.5166025f,  0.6862496f,
        0.71087444f,  0.17875007f,  0.30037498f,  1.0f,         0.75250006f,  0.8087497f,  1.0f,
        0.0f,         0.81757796f,  0.011434681f, 0.018181741f, 0.0f },
      0 },
    { "bright_rmp",
      { 0.011111111f, 0.0f,        0.75f,        0.04234213f,  0.1538463f,  0.6871788f, 0.0f,
        0.5f,         0.08079645f, 0.038461566f, 0.6923083f,   0.03707944f, 1.0f,       0.5962496f,
        0.86837447f,  0.17875007f, 0.09787496f,  0.0f,         0.7974998f,  1.0f,       1.0f,
        0.0f,         0.81757796f, 0.011434681f, 0.018181741f, 0.0f },
      0 },
    { "cold_rmp",
      { 0.027222224f, 0.0f,         0.25f,        0.006827474f, 0.24358988f, 0.15384616f, 0.0f,
        0.75f,        0.025683153f, 0.14102565f,  0.71794933f,  0.06229659f, 0.76781434f, 0.9437501f,
        0.77625024f,  0.16750008f,  0.089999996f, 0.0f,         0.7299999f,  1.0f,        1.0f,
        0.0f,         0.81757796f,  0.011434681f, 0.018181741f, 0.0f },
      0 },
    { "warm_rmp",
      { 0.027222224f, 0.0f,         0.5f,         0.011101259f, 0.25641057f,  0.37179473f, 0.0f,
        0.5f,         0.031160386f, 0.06410265f,  0.7051291f,   0.051517382f, 0.51660156f, 0.6849998f,
        0.8887502f,   0.16750008f,  0.089999996f, 0.0f,         0.73000026f,  1.0f,        0.6287499f,
        0.0f,         0.81757796f,  0.011434681f, 0.018181741f, 0.0f },
      0 },
    { "boomy_rmp",
      { 0.005f,      0.0f,        0.75f,        0.003200523f, 0.6538465f,  0.6358964f,  0.0f,
        0.5f,        0.07829045f, 0.038461566f, 0.69230825f,  0.12680188f, 0.40959975f, 0.8099999f,
        0.86837447f, 0.17875007f, 0.09787496f,  0.0f,         0.67375f,    0.31499997f, 1.0f,
        0.0f,        0.81757796f, 0.011434681f, 0.018181741f, 0.0f },
      1 },
};
} // namespace RoomPresetValues
