/*
 * Defines the constant table that turns a room preset's normalised values into units.
 * ReverbEngine::loadRoomPreset clamps value k to 0..1 and passes it to rows[k].denormalise, so the
 * order must follow the Row enum: a row left out shifts those after it, and the array still
 * compiles with a default-made last row. For example, 0.5 for Pre EQ Freq gives (20000 - 20) * 0.5
 * + 20 = 10010 Hz. Defaults are written in the row's own units, not normalised.
 */
#include "effects/ReverbDescriptors.h"

namespace ReverbDescriptors
{
namespace
{
    constexpr int floatRow = ParameterDescriptor::floatType;
    // Choice and switch rows take their bounds from asInt, so the type must suit the bounds: in a
    // choice row a minimum of 0.1 would act as 0.
    constexpr int choiceRow = ParameterDescriptor::choiceType;
    constexpr int switchRow = ParameterDescriptor::switchType;

    // The texts tell the state of the processor, not of its bypass: an EQ bypass value above 0.5
    // sets the bypass, which is index 1, Disabled.
    const char* const enabledNames[] = { "Enabled", "Disabled" };
    // The order is that of MultiModeBiquad4::Mode. The loader rounds, so 0.6 gives 2.4 and then 2,
    // PEAK.
    const char* const eqTypeNames[] = { "HIGH_PASS", "LOW SHELF", "PEAK", "HIGH SHELF", "LOW PASS" };
    // The loader truncates here: 0.75 gives 1.5 and then 1, and only a full 1.0 reaches index 2.
    const char* const reverbTypeNames[] = { "Type One", "Type Two", "Type Three" };
    // Index 1 means on here, the reverse of enabledNames.
    const char* const offOnNames[] = { "Off", "On" };
} // namespace

// clang-format off
    const ParameterDescriptor rows[numRows] = {
        { 0,  floatRow,  0.0f,   300.0f,   19.976595f, "Pre-Delay",             "ms", "Pre-Delay time" },
        { 1,  switchRow, 0,      1,        0,          "Pre EQ Bypass On/Off",  nullptr, "Pre EQ Bypass", enabledNames, 2 },
        { 2,  choiceRow, 0,      4,        2,          "Pre EQ Type",           nullptr, nullptr, eqTypeNames, 5 },
        { 3,  floatRow,  20.0f,  20000.0f, 234.39494f, "Pre EQ Freq",           "Hz" },
        { 4,  floatRow,  0.1f,   5.0f,     0.414103f,  "Pre EQ Q Factor" },
        { 5,  floatRow,  -16.0f, 16.0f,    -3.035925f, "Pre EQ Gain",           "dB" },
        { 6,  switchRow, 0,      1,        0,          "Post EQ Bypass On/Off", nullptr, "Post EQ Bypass", enabledNames, 2 },
        { 7,  choiceRow, 0,      4,        2,          "Post EQ Type",          nullptr, nullptr, eqTypeNames, 5 },
        { 8,  floatRow,  20.0f,  20000.0f, 5009.8164f, "Post EQ Freq",          "Hz" },
        { 9,  floatRow,  0.1f,   5.0f,     0.225641f,  "Post EQ Q Factor" },
        { 10, floatRow,  -16.0f, 16.0f,    2.871815f,  "Post EQ Gain",          "dB" },
        { 11, floatRow,  0.0f,   25.0f,    1.799198f,  "Decay",                 "s",  "Decay time" },
        { 12, floatRow,  20.0f,  20000.0f, 13825.726f, "Damping",               "Hz", "Damping" },
        { 13, floatRow,  0.0f,   100.0f,   80.03124f,  "Diffusion",             "%",  "Diffusion amount" },
        { 14, floatRow,  0.0f,   100.0f,   71.08744f,  "Spread",                "%",  "Spread amount" },
        { 15, floatRow,  0.05f,  1.0f,     0.080875f,  "Mod Rate",              "Hz", "Modulation rate" },
        { 16, floatRow,  0.0f,   100.0f,   12.037494f, "Mod Depth",             "%",  "Modulation depth" },
        { 17, choiceRow, 0,      2,        1,          "Reverb Type",           nullptr, nullptr, reverbTypeNames, 3 },
        { 18, floatRow,  0.0f,   100.0f,   62.04377f,  "ER/LR Mix",             "%",  "Early/Late reflections mix" },
        { 19, floatRow,  0.0f,   100.0f,   89.999985f, "Dry",                   "%",  "Dry mix" },
        { 20, floatRow,  0.0f,   100.0f,   72.00002f,  "Wet",                   "%",  "Wet mix" },
        { 21, switchRow, 0,      1,        0,          "Ducker On/Off",         nullptr, "Ducker On/Off", enabledNames, 2 },
        { 22, floatRow,  -96.0f, 0.0f,     -17.512512f, "Ducker Threshold",     "dB", "Ducker threshold" },
        { 23, floatRow,  0.1f,   200.0f,   2.385792f,  "Ducker Attack",         "ms", "Ducker attack" },
        { 24, floatRow,  1.0f,   800.0f,   15.527211f, "Ducker Release",        "ms", "Ducker release" },
        { 25, switchRow, 0,      1,        0,          "Bypass On/Off",         nullptr, "Bypass on/off", offOnNames, 2 },
    };
// clang-format on
} // namespace ReverbDescriptors
