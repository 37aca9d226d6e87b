#pragma once

#include "effects/DampedDelay4.h"
#include "effects/SineLfo.h"

/** The tank's modulated line: a damped feedback loop like DampedDelay4 (the input enters unscaled), read a
    second time 0 to depth samples behind the loop's own tap, moved by a sine LFO; that second read is the
    output and is not damped. Audio-thread safe once sized.
*/
struct ModulatedDelay4 : DampedDelay4
{
    Float4 process (Float4 in) noexcept;

    SineLfo lfo;
    Float4 depth;
};
