#pragma once

#include "effects/FilterDesigns.h"
#include "effects/LinearRamp4.h"

/** The reverb's equaliser: one biquad in five modes (0 high-pass, 1 low shelf, 2 peak, 3 high shelf,
    4 low-pass) whose frequency, Q and gain move through 256-step ramps, with a bypass that morphs into a
    unity peak.

    The coefficients are designed again only while a ramp runs or after the mode changed. The owner writes
    the ramps' targets, mode and sampleRate directly. Audio-thread safe; allocates nothing.
*/
struct MultiModeBiquad4
{
    enum Mode
    {
        highPass = 0,
        lowShelf,
        peak,
        highShelf,
        lowPass
    };

    static constexpr int numModes = 5;

    MultiModeBiquad4() noexcept;

    /** Designs the coefficients for the mode (a mode outside 0..4 is taken as the nearest one), advancing the
        ramps the design uses: all four while bypassed, only the frequency for the two pass modes.
    */
    void updateCoefficients() noexcept;

    /** One step on a packed value, lane by lane: redesigns first when a ramp runs or the mode changed. */
    Float4 processPacked (Float4 x) noexcept;

    /** n steps of processPacked from in to out (which may be in itself). While no redesign is due, which
        nothing inside the run can change, the coefficients and the state stay in registers.
    */
    void processPackedRun (const Float4* in, Float4* out, int n) noexcept;

    /** Filters (left lanes 0 and 1, right lanes 0 and 1) as one packed value; left and right come back as
        lane 0 and lane 2 of the result, broadcast.
    */
    void processStereo (Float4& left, Float4& right) noexcept;

    /** On: morphs from a peak at the equaliser's gain to unity over 256 designed samples, whatever the mode.
        Off: the bypass gain returns to 1 and the mode's own design returns at the next redesign.
    */
    void setBypassed (unsigned char on) noexcept;

    /** Zeroes the filter state and jumps every ramp to its target. */
    void clear() noexcept;

    /** As clear, then designs the coefficients for the mode from the targets at once, so that nothing of an
        earlier ramp remains in them.
    */
    void restart() noexcept;

    bool needsRedesign() const noexcept
    {
        return frequency.isRamping() || q.isRamping() || gain.isRamping() || bypassGain.isRamping()
               || mode != appliedMode;
    }

    BiquadCoefficients4 coefficients;
    Float4 z1;
    Float4 z2;
    Float4 sampleRate;
    LinearRamp4 frequency;
    LinearRamp4 q;
    LinearRamp4 gain;
    LinearRamp4 bypassGain;
    int mode = peak;
    int appliedMode = lowPass;
    unsigned char bypassed = 0;
};
