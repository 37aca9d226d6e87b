#pragma once

#include "effects/ParameterDescriptor.h"

/** The 26 rows that give a room preset's values their order, range and meaning.

    Not registered with the host. The room loader uses each row's type, minimum and maximum; the other
    columns only describe the row.
*/
namespace ReverbDescriptors
{
constexpr int numRows = 26;

enum Row
{
    preDelay = 0,
    preEqBypass,
    preEqType,
    preEqFrequency,
    preEqQ,
    preEqGain,
    postEqBypass,
    postEqType,
    postEqFrequency,
    postEqQ,
    postEqGain,
    decay,
    damping,
    diffusion,
    spread,
    modulationRate,
    modulationDepth,
    reverbType,
    earlyLateMix,
    dry,
    wet,
    duckerOn,
    duckerThreshold,
    duckerAttack,
    duckerRelease,
    bypass
};

extern const ParameterDescriptor rows[numRows];
} // namespace ReverbDescriptors
