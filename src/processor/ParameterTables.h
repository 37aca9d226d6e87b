#pragma once

#include "effects/ParameterDescriptor.h"

class ZTParameterManager;

/** The plug-in's parameter set: nine global rows, then eleven rows for each of the twelve pads.
    Parameter index of a global row k is k; of pad p, row k it is 9 + 11 * p + k.
*/
namespace ParameterTables
{
constexpr int numGlobalParameters = 9;
constexpr int numPadParameters = 11;
constexpr int numPads = 12;
constexpr int numParameters = numGlobalParameters + numPads * numPadParameters;

/** Rows of the global table, also their parameter indexes. */
enum GlobalRow
{
    mainVolume = 0,
    reverbLevel,
    reverbDecay,
    dirtLevel,
    dirtSqueezeAmount,
    dirtDistAmount,
    toneLowGain,
    toneMidGain,
    toneHighGain
};

/** Rows of the pad table, also the order of each pad group's children. */
enum PadRow
{
    padGain = 0,
    padPan,
    padPitch,
    padTransient,
    padDecay,
    padVelocityRange,
    padVelocityGainCurve,
    padLowShelfGain,
    padHighShelfGain,
    padReverbSendGain,
    padDirtMix
};

extern const ParameterDescriptor globalParameters[numGlobalParameters];
extern const ParameterDescriptor padParameters[numPadParameters];

/** Name prefix of pad p's parameters ("C ", "C# ", ... "B "); pad p plays the notes with note % 12 == p. */
extern const char* const padPrefixes[numPads];

constexpr int padParameterIndex (int pad, int row) noexcept
{
    return numGlobalParameters + numPadParameters * pad + row;
}
} // namespace ParameterTables

/** Registers the 141 parameters with the manager's owner: the global rows in table order, then one group per
    pad in pad order. Call once, from the processor's constructor (message or host thread; allocates).
*/
void createParameters (ZTParameterManager& manager);
