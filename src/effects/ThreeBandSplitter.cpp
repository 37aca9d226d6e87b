/*
 * Derives the splitter's two cascade coefficients from the sample rate.
 */
#include "effects/ThreeBandSplitter.h"

#include <cmath>

void ThreeBandSplitter::init (int sampleRate) noexcept
{
    constexpr double pi = 3.141592653589793;
    const auto rate = static_cast<double> (sampleRate > 0 ? sampleRate : 44100);

    *this = {};
    // Must follow the reset, which zeroes both coefficients; at 44100 Hz lf is about 0.241.
    lf = 2.0 * std::sin ((1698.0 / rate) * pi);
    hf = 2.0 * std::sin ((3510.0 / rate) * pi);
}
