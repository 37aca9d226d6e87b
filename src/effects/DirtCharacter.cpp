#include "effects/DirtCharacter.h"

namespace
{
// The "+" rows drive eleven times harder with a flatter drive curve, at half the distorted level.
constexpr DirtCharacter dirtCharacters[DirtCharacter::numCharacters] = {
    { 0.022f, 0.14f, 20.0f, 0.6f, 0.6f, 0.5f },    // LOW END
    { 0.112f, 0.138f, 220.0f, 0.4f, 0.6f, 0.25f }, // LOW END+
    { 0.15f, 0.55f, 20.0f, 0.6f, 0.6f, 0.5f },     // MID RANGE
    { 0.15f, 0.5f, 220.0f, 0.4f, 0.6f, 0.25f },    // MID RANGE+
    { 0.315f, 0.73f, 20.0f, 0.6f, 0.6f, 0.5f },    // HIGH END
    { 0.315f, 0.5f, 220.0f, 0.4f, 0.6f, 0.25f },   // HIGH END+
    { 0.03f, 0.76f, 20.0f, 0.6f, 0.6f, 0.5f },     // BROADBAND
    { 0.03f, 0.67f, 220.0f, 0.4f, 0.6f, 0.25f },   // BROADBAND+
};

constexpr const char* dirtCharacterNames[DirtCharacter::numCharacters] = {
    "LOW END", "LOW END+", "MID RANGE", "MID RANGE+", "HIGH END", "HIGH END+", "BROADBAND", "BROADBAND+",
};
} // namespace

const DirtCharacter& DirtCharacter::forIndex (int index) noexcept
{
    return dirtCharacters[sanitiseIndex (index)];
}

const char* DirtCharacter::nameForIndex (int index) noexcept
{
    return dirtCharacterNames[sanitiseIndex (index)];
}
