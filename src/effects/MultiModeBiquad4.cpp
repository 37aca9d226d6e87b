/*
 * Runs a four-lane second-order filter whose coefficients are redesigned as its smoothed settings
 * move. When needsRedesign says so, a sample first has updateCoefficients step the ramps it uses
 * and design from their new values, then passes through the section, whose memory is z1 and z2.
 * Bypass swaps in a peak design whose gain glides to 1.
 */
#include "effects/MultiModeBiquad4.h"

namespace
{
void snap (LinearRamp4& ramp, float value) noexcept
{
    ramp.current = ramp.target = simd::broadcast (value);
    ramp.step = simd::zero4();
    ramp.countdown = 0;
    // LinearRamp4::setTarget divides by this length, so it must not be 0.
    ramp.length = 256;
}
} // namespace

MultiModeBiquad4::MultiModeBiquad4() noexcept
{
    sampleRate = simd::broadcast (44100.0f);
    snap (gain, 1.0f);
    snap (frequency, 1000.0f);
    snap (q, 0.1f);
    snap (bypassGain, 1.0f);

    // A unity peak at 1000 Hz; appliedMode then differs so that the first sample designs again.
    updateCoefficients();
    appliedMode = lowPass;
    clear();
}

void MultiModeBiquad4::updateCoefficients() noexcept
{
    // Bypass overrides the mode, and the gain ramp stands still meanwhile.
    if (bypassed != 0)
    {
        const auto f = frequency.next();
        const auto qValue = q.next();
        coefficients = makePeakCoefficients4 (sampleRate, f, qValue, bypassGain.next());
        return;
    }

    // Out-of-range modes take the nearer end, which relies on highPass being the lowest value and
    // lowPass the highest.
    switch (mode <= highPass ? highPass : (mode >= lowPass ? lowPass : mode))
    {
        case highPass:
            // Only frequency advances here; q and gain keep their remaining steps.
            coefficients = makeHighPassCoefficients4 (sampleRate, frequency.next());
            break;
        case lowShelf:
        {
            const auto f = frequency.next();
            const auto qValue = q.next();
            coefficients = makeLowShelfCoefficients4 (sampleRate, f, qValue, gain.next());
            break;
        }
        case peak:
        {
            const auto f = frequency.next();
            const auto qValue = q.next();
            coefficients = makePeakCoefficients4 (sampleRate, f, qValue, gain.next());
            break;
        }
        case highShelf:
        {
            const auto f = frequency.next();
            const auto qValue = q.next();
            coefficients = makeHighShelfCoefficients4 (sampleRate, f, qValue, gain.next());
            break;
        }
        default:
            coefficients = makeLowPassCoefficients4 (sampleRate, frequency.next());
            break;
    }
}

Float4 MultiModeBiquad4::processPacked (Float4 x) noexcept
{
    if (needsRedesign())
    {
        appliedMode = mode;
        updateCoefficients();
    }

    const auto y = coefficients.b0 * x + z1;
    // Needs the previous z2, so it must come before the line that overwrites it.
    z1 = coefficients.b1 * x - coefficients.a1 * y + z2;
    z2 = coefficients.b2 * x - coefficients.a2 * y;
    return y;
}

void MultiModeBiquad4::processPackedRun (const Float4* in, Float4* out, int n) noexcept
{
    // Asked once for the whole run; a run that starts with a redesign due asks again at each
    // sample.
    if (needsRedesign())
    {
        for (int j = 0; j < n; ++j)
            out[j] = processPacked (in[j]);

        return;
    }

    const auto c = coefficients;
    auto s1 = z1;
    auto s2 = z2;

    for (int j = 0; j < n; ++j)
    {
        // Read before out[j] is written, so in and out may be the same array.
        const auto x = in[j];
        const auto y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        out[j] = y;
    }

    z1 = s1;
    z2 = s2;
}

void MultiModeBiquad4::processStereo (Float4& left, Float4& right) noexcept
{
    const auto y = processPacked (joinLowHalves (left, right));
    left = broadcastLane0 (y);
    right = broadcastLane2 (y);
}

void MultiModeBiquad4::setBypassed (unsigned char on) noexcept
{
    if (on != 0)
    {
        bypassed = on;
        bypassGain.target = gain.target;
        // Must precede setTarget, which takes its step from current: a gain target of 3 gives (1 -
        // 3) / 256 = -0.0078125 per design.
        bypassGain.jumpToTarget();
        bypassGain.setTarget (simd::one4());
    }
    else
    {
        bypassed = 0;
        snap (bypassGain, 1.0f);
    }
}

void MultiModeBiquad4::restart() noexcept
{
    // Ends the ramps first, so the design below uses the final targets.
    clear();
    appliedMode = mode;
    updateCoefficients();
}

// Leaves the coefficients as they were.
void MultiModeBiquad4::clear() noexcept
{
    z1 = simd::zero4();
    z2 = simd::zero4();
    frequency.jumpToTarget();
    q.jumpToTarget();
    gain.jumpToTarget();
    bypassGain.jumpToTarget();
}
