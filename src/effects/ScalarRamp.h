#pragma once

/** The multiband compressor's own smoother: a new target is reached in 256 equal steps, one per read.

    Unlike LinearRamp the length is fixed and a finished ramp reads as target while current keeps the value
    the steps reached. A plain value; every call is allocation-free.
*/
struct ScalarRamp
{
    static constexpr int rampLength = 256;

    constexpr ScalarRamp() noexcept = default;

    /** Starts idle at value. */
    explicit constexpr ScalarRamp (float value) noexcept : current (value), target (value) {}

    float next() noexcept
    {
        if (countdown > 0)
        {
            current += step;
            --countdown;
            return current;
        }

        return target;
    }

    /** Starts a 256-step ramp from current to value; a value equal to target changes nothing. */
    void setTarget (float value) noexcept
    {
        length = rampLength;

        if (value != target)
        {
            target = value;
            countdown = rampLength;
            step = (value - current) * 0.00390625f; // 1 / 256
        }
    }

    /** Jumps to target: current = target, no steps left. */
    void finish() noexcept
    {
        current = target;
        countdown = 0;
    }

    bool isRamping() const noexcept { return countdown > 0; }

    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int countdown = 0;
    int length = rampLength;
};
