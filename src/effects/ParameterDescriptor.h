#pragma once

#include <cstdint>
#include <cstring>

/** A bound or default of a descriptor row. Float rows use asFloat, choice and switch rows asInt; both are
    always filled, so a table may spell a float bound as 20 or an integer bound as 1.0f without harm.
*/
struct ParameterValue
{
    constexpr ParameterValue() = default;
    constexpr ParameterValue (float v) : asFloat (v), asInt (toInteger (v)) {}
    constexpr ParameterValue (double v) : asFloat (static_cast<float> (v)), asInt (toInteger (v)) {}
    constexpr ParameterValue (int v) : asFloat (static_cast<float> (v)), asInt (v) {}

    float asFloat = 0.0f;
    int32_t asInt = 0;

private:
    // Out-of-range and NaN values would make the conversion undefined; they have no integer meaning anyway.
    static constexpr int32_t toInteger (double v) noexcept
    {
        return (v > -2147483649.0 && v < 2147483648.0) ? static_cast<int32_t> (v) : 0;
    }
};

/** One constant row of a parameter table: the global and pad parameters, and the reverb's room-preset fields.

    Rows are aggregates meant for constexpr tables; the texts are not owned (string literals).
*/
struct ParameterDescriptor
{
    static constexpr int floatType = 0;
    static constexpr int choiceType = 1;
    static constexpr int switchType = 2;

    /** True for choice and switch rows, whose bounds and stored values are integers. */
    constexpr bool isIntegral() const noexcept { return type != floatType; }

    /** Maps a normalised value to the row's range: (max - min) * v + min in single precision, in that order
        (results must match to the bit). Integral rows convert their integer bounds to float first; the result
        is not rounded. Safe on any thread.
    */
    float denormalise (float v) const noexcept
    {
        const float lo = isIntegral() ? static_cast<float> (minimum.asInt) : minimum.asFloat;
        const float hi = isIntegral() ? static_cast<float> (maximum.asInt) : maximum.asFloat;
        return (hi - lo) * v + lo;
    }

    /** Reads a stored 32-bit word as this row's value: an integer converted to float for integral rows,
        otherwise the word's bits taken as a float. Safe on any thread.
    */
    float valueToFloat (uint32_t bits) const noexcept
    {
        if (isIntegral())
        {
            int32_t asInteger;
            std::memcpy (&asInteger, &bits, sizeof (asInteger));
            return static_cast<float> (asInteger);
        }

        float asFloatBits;
        std::memcpy (&asFloatBits, &bits, sizeof (asFloatBits));
        return asFloatBits;
    }

    int id = 0;
    int type = floatType;
    ParameterValue minimum;
    ParameterValue maximum;
    ParameterValue defaultValue;
    const char* name = "";
    const char* label = nullptr;
    const char* description = nullptr;
    const char* const* choices = nullptr;
    int numChoices = 0;
};
