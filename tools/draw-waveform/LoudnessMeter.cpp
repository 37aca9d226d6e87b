/*
 * Measures the loudness of a whole buffer in one pass over memory, without streaming. Each channel
 * runs through a shelf and then a high-pass biquad, and the squared results add up in one power
 * array. A running sum over that array gives the mean power of overlapping blocks, and two gating
 * passes over those means yield the final figure. Gating averages powers, not decibels, so
 * conversion to LUFS serves only the thresholds and the result.
 */
#include "LoudnessMeter.h"

#include <cmath>
#include <vector>

namespace LoudnessMeter
{
namespace
{
    // Second-order filter section with its coefficients already divided by a0. The defaults pass
    // the input through unchanged. z1 and z2 carry state from sample to sample, so one instance
    // serves one continuous signal.
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double z1 = 0.0, z2 = 0.0;

        double process (double x)
        {
            const auto y = b0 * x + z1;
            // z1 must be updated first because it needs z2 from the previous sample.
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    // The two K-weighting stages designed for any rate from their analogue prototypes; at 48 kHz they give the
    // coefficients tabulated in BS.1770.
    Biquad makeHighShelf (double sampleRate)
    {
        constexpr double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const auto k = std::tan (juce::MathConstants<double>::pi * f0 / sampleRate);
        const auto vh = std::pow (10.0, gainDb / 20.0);
        const auto vb = std::pow (vh, 0.4996667741545416);
        const auto a0 = 1.0 + k / q + k * k;

        Biquad f;
        f.b0 = (vh + vb * k / q + k * k) / a0;
        f.b1 = 2.0 * (k * k - vh) / a0;
        f.b2 = (vh - vb * k / q + k * k) / a0;
        f.a1 = 2.0 * (k * k - 1.0) / a0;
        f.a2 = (1.0 - k / q + k * k) / a0;
        return f;
    }

    Biquad makeHighPass (double sampleRate)
    {
        constexpr double f0 = 38.13547087602444, q = 0.5003270373238773;
        const auto k = std::tan (juce::MathConstants<double>::pi * f0 / sampleRate);
        const auto a0 = 1.0 + k / q + k * k;

        Biquad f;
        // The numerator sums to zero, so a constant offset in the signal adds nothing once the
        // filter has settled.
        f.b0 = 1.0;
        f.b1 = -2.0;
        f.b2 = 1.0;
        f.a1 = 2.0 * (k * k - 1.0) / a0;
        f.a2 = (1.0 - k / q + k * k) / a0;
        return f;
    }

    double toLufs (double meanSquare)
    {
        return -0.691 + 10.0 * std::log10 (meanSquare);
    }
} // namespace

double measureIntegrated (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto numSamples = audio.getNumSamples();
    const auto blockLength = (int) std::lround (0.4 * sampleRate);
    const auto hop = (int) std::lround (0.1 * sampleRate);

    // A hop of 0 would keep the block loop below from ever advancing.
    if (sampleRate <= 0.0 || hop <= 0 || numSamples < blockLength || audio.getNumChannels() < 1)
        return silence;

    // Squared K-weighted samples summed over the channels, then block means from a running sum.
    std::vector<double> power ((size_t) numSamples, 0.0);

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        // Fresh filters for each channel keep one channel's tail out of the next.
        auto shelf = makeHighShelf (sampleRate);
        auto highPass = makeHighPass (sampleRate);
        const auto* samples = audio.getReadPointer (c);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = highPass.process (shelf.process (samples[i]));
            power[(size_t) i] += y * y;
        }
    }

    // prefix[i] holds the sum of the first i powers, so a block's sum is one subtraction however
    // long the block is. At 48 kHz the first block is prefix[19200] - prefix[0] and the next
    // starts at 4800.
    std::vector<double> prefix ((size_t) numSamples + 1, 0.0);
    for (int i = 0; i < numSamples; ++i)
        prefix[(size_t) i + 1] = prefix[(size_t) i] + power[(size_t) i];

    std::vector<double> blocks;
    for (int start = 0; start + blockLength <= numSamples; start += hop)
        blocks.push_back ((prefix[(size_t) (start + blockLength)] - prefix[(size_t) start]) / blockLength);

    const auto gatedMean = [&] (double thresholdLufs)
    {
        double sum = 0.0;
        int count = 0;

        for (auto z : blocks)
        {
            // The test for zero comes first so that digital silence never reaches the logarithm.
            if (z > 0.0 && toLufs (z) > thresholdLufs)
            {
                sum += z;
                ++count;
            }
        }

        return count > 0 ? sum / count : 0.0;
    };

    const auto absoluteMean = gatedMean (-70.0);

    if (absoluteMean <= 0.0)
        return silence;

    // With an absolute-gated mean of -20 LUFS, only blocks above -30 LUFS count here.
    const auto relativeMean = gatedMean (toLufs (absoluteMean) - 10.0);
    return relativeMean > 0.0 ? toLufs (relativeMean) : silence;
}
} // namespace LoudnessMeter
