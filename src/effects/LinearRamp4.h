#pragma once

#include "effects/Float4.h"

/** A four-lane linear smoother for the reverb equaliser's settings: a new target is reached in length equal
    steps, one per next(). Unlike LinearRamp, setting a target always restarts the ramp, even to the same
    value. A plain value type; audio-thread safe.
*/
struct LinearRamp4
{
    /** While steps remain: current += step and the new current; otherwise the target. */
    Float4 next() noexcept
    {
        if (countdown > 0)
        {
            --countdown;
            current = current + step;
            return current;
        }

        return target;
    }

    void setTarget (Float4 value) noexcept
    {
        target = value;
        countdown = length;
        step = (target - current) / simd::broadcast (static_cast<float> (length));
    }

    /** current = target, no steps left. */
    void jumpToTarget() noexcept
    {
        current = target;
        countdown = 0;
    }

    bool isRamping() const noexcept { return countdown > 0; }

    Float4 current;
    Float4 target;
    Float4 step;
    int countdown = 0;
    int length = 256;
};
