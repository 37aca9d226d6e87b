#pragma once

#include "effects/ReverbTapSet.h"

/** The built-in layout of one reverb type for one sample rate. In the early and tank sets the first half of
    the entries belongs to the left side and the second half to the right; within an entry the four lanes are
    four independent lines of that side.
*/
struct ReverbTypeLayout
{
    static constexpr int numTypes = 3;

    /** True when all four sets hold arrays. */
    bool isBuilt() const noexcept
    {
        return early.hasArrays() && diffusion.hasArrays() && tank.hasArrays() && modulated.hasArrays();
    }

    void release() noexcept
    {
        early.release();
        diffusion.release();
        tank.release();
        modulated.release();
    }

    ReverbTapSet early;
    ReverbTapSet diffusion;
    ReverbTapSet tank;
    ReverbTapSet modulated;
};
