#pragma once

#include "effects/Float4.h"

/** A value that moves to its target in equal steps, one step per read.

    Once no steps remain a read returns target rather than current: after n additions of step, current may
    differ from target by rounding, and the next ramp starts from that current. A plain value: it owns no
    memory, never allocates and is not synchronised; every operation is cheap enough for per-sample use.
*/
struct alignas (16) LinearRamp
{
    /** Jumps to value at once and makes the next ramp 256 steps long. */
    void snapTo (float value) noexcept
    {
        current = value;
        target = value;
        target4 = simd::broadcast (value);
        step = 0.0f;
        remaining = 0;
        length = 256;
    }

    /** Starts a ramp of length steps from current to value; a value equal to target changes nothing. */
    void setTarget (float value) noexcept
    {
        if (value == target)
            return;

        target = value;
        target4 = simd::broadcast (value);
        remaining = length;

        // A length of 0 or less leaves the ramp idle, so it reads as the new target at once and no step is
        // needed (nor the division by zero it would take).
        step = length > 0 ? (value - current) / static_cast<float> (length) : 0.0f;
    }

    /** Sets the ramp length to numSteps, then behaves as setTarget. */
    void setTargetOver (float value, int numSteps) noexcept
    {
        length = numSteps;
        setTarget (value);
    }

    float next() noexcept
    {
        if (remaining > 0)
        {
            --remaining;
            current += step;
            return current;
        }

        return target;
    }

    /** The same step as next, in all four lanes. */
    Float4 next4() noexcept
    {
        if (remaining > 0)
        {
            --remaining;
            current += step;
            return simd::broadcast (current);
        }

        return target4;
    }

    void finish() noexcept
    {
        current = target;
        remaining = 0;
    }

    bool isRamping() const noexcept { return remaining > 0; }

    float current = 0.0f;
    float target = 0.0f;
    Float4 target4 {};
    float step = 0.0f;
    int remaining = 0;
    int length = 256;
};
