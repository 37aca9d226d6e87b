/*
 * Percussion strikes are built here by adding layers into a buffer the caller supplies: addModes
 * sums decaying sine partials and addNoise sums filtered noise bursts, so either can run first or
 * repeatedly. Striker turns a hardness into spectral weights and contact times, while the membrane
 * functions supply partial ratios and radial shapes. The finishing steps work on the mixed signal:
 * dampingRateToReach measures a rate, applyDamping applies it, and trimTail then cuts the tail.
 * Random is deterministic, so repeatable output depends on the seed and on the order of the draws.
 */
#include "SynthesisKit.h"

#include <cmath>
#include <mutex>

namespace content
{
// A zero state would stay zero through every xorshift step and give only zeros, so seed 0 is
// swapped for a fixed nonzero constant.
Random::Random (std::uint64_t seed) noexcept : state (seed != 0 ? seed : 0x9E3779B97F4A7C15ull)
{
    // Seeds that differ in few bits start with related outputs; the discarded steps spread those
    // differences through the state.
    for (int i = 0; i < 4; ++i)
        nextBits();
}

std::uint64_t Random::nextBits() noexcept
{
    // These shifts map nonzero states to nonzero states. The multiplication below scrambles only
    // the returned value and is not fed back into the state.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

double Random::uniform() noexcept
{
    // The top 53 bits fill a double's mantissa exactly. Scaling by 2^-53 gives 0 up to 1 - 2^-53,
    // never 1 itself, which gaussian() relies on.
    return (double) (nextBits() >> 11) * (1.0 / 9007199254740992.0);
}

double Random::bipolar() noexcept
{
    return 2.0 * uniform() - 1.0;
}

double Random::gaussian() noexcept
{
    // Box-Muller; 1 - uniform() keeps the logarithm away from 0.
    const auto u = 1.0 - uniform();
    // Drawing u and v in separate statements fixes their order; inside one expression the compiler
    // could choose it and change the rendered noise. Each call uses two draws.
    const auto v = uniform();
    return std::sqrt (-2.0 * std::log (u)) * std::cos (twoPi * v);
}

std::uint64_t mixSeed (std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) noexcept
{
    // splitmix64 steps over the four inputs
    std::uint64_t h = 0x243F6A8885A308D3ull;

    for (auto value : { a, b, c, d })
    {
        // Because h carries over between rounds, the order of the inputs matters: (1, 2, 0, 0) and
        // (2, 1, 0, 0) are mixed differently. The added constant makes a zero input still stir the
        // state.
        h += value + 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
    }

    return h;
}

void addModes (juce::AudioBuffer<float>& out, const std::vector<Mode>& modes, PitchGlide glide, double silenceRatio)
{
    const auto numFrames = out.getNumSamples();
    const auto numChannels = juce::jmin (2, out.getNumChannels());

    if (numFrames == 0 || numChannels == 0)
        return;

    double loudest = 0;

    for (const auto& mode : modes)
        loudest = juce::jmax (loudest, std::abs (mode.amplitude));

    if (loudest <= 0)
        return;

    // The cut-off is relative to the loudest mode of the whole set, so weaker modes stop earlier
    // and cost less.
    const auto threshold = loudest * silenceRatio;
    auto* left = out.getWritePointer (0);
    auto* right = numChannels > 1 ? out.getWritePointer (1) : nullptr;

    // With a glide every mode follows the same time warp, so its phase path is computed once.
    std::vector<double> warpedTime;

    // A mode's momentary frequency is frequencyHz * (1 + g), where g starts at depth and shrinks
    // by a factor e every glide.seconds. warpedTime is the running sum of that factor, in seconds.
    // With depth 0.1 and 0.05 s it ends up about 5 ms ahead of real time, and the pitch settles at
    // frequencyHz.
    if (glide.depth != 0)
    {
        warpedTime.resize ((size_t) numFrames);
        double t = 0;
        const auto glideFactor = std::exp (-1.0 / (glide.seconds * sampleRate));
        double g = glide.depth;

        for (int n = 0; n < numFrames; ++n)
        {
            warpedTime[(size_t) n] = t;
            t += (1.0 + g) / sampleRate;
            g *= glideFactor;
        }
    }

    for (const auto& mode : modes)
    {
        // The limit is tested at the pitch of the strike: with depth 0.1, an 18500 Hz mode starts
        // at 20350 Hz and is left out. Zero amplitudes must be skipped because their logarithm is
        // taken below.
        if (mode.frequencyHz <= 0 || mode.frequencyHz * (1.0 + glide.depth) >= 20000.0 || mode.amplitude == 0)
            continue;

        const auto decay = std::exp (-1.0 / (mode.decaySeconds * sampleRate));
        // Solves amplitude * e^(-t / decaySeconds) = threshold for t. With silenceRatio 0.001 and
        // a decay of 0.5 s, the loudest mode runs for 3.45 s and one at a tenth of its amplitude
        // for 2.30 s. A mode below the threshold gives a negative time, clamped to no frames.
        const auto audibleFrames = mode.decaySeconds * sampleRate * std::log (std::abs (mode.amplitude) / threshold);
        const auto length = (int) juce::jlimit (0.0, (double) numFrames, std::ceil (audibleFrames));
        // The onset gain is 1 - e^(-t / attackSeconds). Without an attack the remainder is 0, so
        // the mode has its full level from the first frame.
        const auto attackDecay = mode.attackSeconds > 0 ? std::exp (-1.0 / (mode.attackSeconds * sampleRate)) : 0.0;
        const auto gl = (double) mode.gainLeft;
        const auto gr = (double) mode.gainRight;

        double envelope = mode.amplitude;
        double attackRemainder = mode.attackSeconds > 0 ? 1.0 : 0.0;

        if (warpedTime.empty())
        {
            // At constant pitch the sine comes from rotating the point (re, im) by w radians per
            // frame, which avoids a sine call for each sample.
            const auto w = twoPi * mode.frequencyHz / sampleRate;
            const auto c = std::cos (w);
            const auto s = std::sin (w);
            double re = std::cos (mode.phase);
            double im = std::sin (mode.phase);

            for (int n = 0; n < length; ++n)
            {
                const auto value = im * envelope * (1.0 - attackRemainder);
                left[n] += (float) (value * gl);

                if (right != nullptr)
                    right[n] += (float) (value * gr);

                // The new re is held back because the next line still needs the old one;
                // overwriting it first would distort the rotation.
                const auto nextRe = re * c - im * s;
                im = re * s + im * c;
                re = nextRe;
                envelope *= decay;
                attackRemainder *= attackDecay;
            }
        }
        else
        {
            // Here w is in radians per second, not per frame, since warpedTime already counts
            // seconds.
            const auto w = twoPi * mode.frequencyHz;

            for (int n = 0; n < length; ++n)
            {
                const auto value =
                    std::sin (w * warpedTime[(size_t) n] + mode.phase) * envelope * (1.0 - attackRemainder);
                left[n] += (float) (value * gl);

                if (right != nullptr)
                    right[n] += (float) (value * gr);

                envelope *= decay;
                attackRemainder *= attackDecay;
            }
        }
    }
}

namespace
{
    struct Design
    {
        double b0, b1, b2, a0, a1, a2;
    };

    // Second-order designs before division by a0: kind 0 is low-pass, 1 is high-pass, and any
    // other value is a band-pass with unit gain at its centre. q must be above zero.
    Design designFor (int kind, double frequencyHz, double q)
    {
        // Keeping the frequency inside 0 to Nyquist keeps sin(w), and so alpha, positive; the
        // poles then stay inside the unit circle.
        const auto f = juce::jlimit (10.0, sampleRate * 0.49, frequencyHz);
        const auto w = twoPi * f / sampleRate;
        const auto cw = std::cos (w);
        const auto alpha = std::sin (w) / (2.0 * q);

        switch (kind)
        {
            case 0:
                return { (1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha };
            case 1:
                return { (1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha };
            default:
                return { alpha, 0, -alpha, 1 + alpha, -2 * cw, 1 - alpha };
        }
    }
} // namespace

Biquad Biquad::fromDesign (int kind, double frequencyHz, double q)
{
    const auto d = designFor (kind, frequencyHz, q);
    Biquad b;
    // Dividing by a0 makes the leading feedback coefficient 1, so process() can leave it out.
    b.b0 = d.b0 / d.a0;
    b.b1 = d.b1 / d.a0;
    b.b2 = d.b2 / d.a0;
    b.a1 = d.a1 / d.a0;
    b.a2 = d.a2 / d.a0;
    return b;
}

Biquad Biquad::lowPass (double frequencyHz, double q)
{
    return fromDesign (0, frequencyHz, q);
}

Biquad Biquad::highPass (double frequencyHz, double q)
{
    return fromDesign (1, frequencyHz, q);
}

Biquad Biquad::bandPass (double frequencyHz, double q)
{
    return fromDesign (2, frequencyHz, q);
}

double Biquad::process (double x) noexcept
{
    // Transposed direct form II: z1 and z2 carry the state between calls. z1 must be updated
    // before z2, as it needs the z2 of the previous sample. Separate signals need separate Biquad
    // objects.
    const auto y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

// Takes one random draw per rendered frame and channel, left channel first, so the two channels
// carry different noise. A burst with level 0 draws nothing, which shifts the noise of later
// bursts sharing the generator.
void addNoise (juce::AudioBuffer<float>& out, const NoiseBurst& burst, Random& random)
{
    const auto numFrames = out.getNumSamples();
    const auto numChannels = juce::jmin (2, out.getNumChannels());

    if (burst.level == 0 || numFrames == 0)
        return;

    const auto start = (int) (burst.startSeconds * sampleRate);
    // ln(100000) is about 11.5 time constants, the point where the decay has fallen by 100 dB. A
    // decay of 0.1 s is thus rendered for 1.15 s after the attack.
    const auto audible = burst.attackSeconds + burst.decaySeconds * std::log (1.0e5);
    const auto end = juce::jmin (numFrames, start + (int) std::ceil (audible * sampleRate) + 1);
    // At least one frame, so the division in the attack ramp never meets zero.
    const auto attackFrames = juce::jmax (1.0, burst.attackSeconds * sampleRate);
    const auto decay = std::exp (-1.0 / (burst.decaySeconds * sampleRate));

    for (int c = 0; c < numChannels; ++c)
    {
        // Two equal filters in series double the slope to 24 dB per octave on each side. They are
        // created per channel so that no state leaks from left to right.
        auto lowCutA = Biquad::highPass (burst.lowCutHz, 0.707);
        auto lowCutB = Biquad::highPass (burst.lowCutHz, 0.707);
        auto highCutA = Biquad::lowPass (burst.highCutHz, 0.707);
        auto highCutB = Biquad::lowPass (burst.highCutHz, 0.707);
        const auto gain = (double) (c == 0 ? burst.gainLeft : burst.gainRight);
        auto* data = out.getWritePointer (c);
        double envelope = 1.0;

        for (int n = start; n < end; ++n)
        {
            const auto since = (double) (n - start);
            auto x = random.bipolar();
            x = highCutB.process (highCutA.process (lowCutB.process (lowCutA.process (x))));

            auto shape = envelope;

            if (since < attackFrames)
                shape *= 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * since / attackFrames);

            // The absolute value gives rattleHz pulses per second, since both halves of the sine
            // count. With depth 0.6 the gain swings between 0.4 and 1, starting at 0.4.
            if (burst.rattleHz > 0)
                shape *=
                    1.0 - burst.rattleDepth
                    + burst.rattleDepth
                          * std::abs (std::sin (juce::MathConstants<double>::pi * burst.rattleHz * since / sampleRate));

            data[n] += (float) (x * shape * burst.level * gain);

            // The envelope is held at 1 during the attack, so the decay starts from full level
            // once the ramp is over.
            if (since >= attackFrames)
                envelope *= decay;
        }
    }
}

// Interpolates by ratio rather than by difference, so equal hardness steps are equal musical
// intervals: between 200 and 800 Hz, hardness 0.5 gives 400 Hz, not 500. Both corners must be
// positive.
double Striker::cornerHz (double hardness) const noexcept
{
    return cornerSoftHz * std::pow (cornerHardHz / cornerSoftHz, hardness);
}

double Striker::contactSeconds (double hardness) const noexcept
{
    return contactSoftSeconds * std::pow (contactHardSeconds / contactSoftSeconds, hardness);
}

// Close to 1 well below the corner, then falling by about 6 dB * rollOff per octave. With rollOff
// 2 the weight is 0.5 at the corner and 1/17 at four times the corner.
double Striker::weight (double frequencyHz, double hardness) const noexcept
{
    const auto ratio = frequencyHz / cornerHz (hardness);
    return std::pow (1.0 + ratio * ratio, -0.5 * rollOff);
}

// The values are matched to Striker's members by position, so a change in member order must be
// carried into all five strikers.
Striker mallet()
{
    return { 200.0, 2200.0, 2.0, 0.0035, 0.0012, 0.02 };
}

Striker woodenStick()
{
    return { 700.0, 9000.0, 1.5, 0.0012, 0.0003, 0.12 };
}

Striker metalStick()
{
    return { 2000.0, 16000.0, 1.2, 0.0005, 0.0001, 0.15 };
}

Striker handOpen()
{
    return { 150.0, 900.0, 2.0, 0.007, 0.0035, 0.05 };
}

Striker handDamped()
{
    return { 120.0, 700.0, 2.2, 0.008, 0.004, 0.04 };
}

// Scales whatever is already mixed with a half-cosine rise from 0, so the buffer starts at
// silence. A contact shorter than one frame leaves it unchanged.
void applyContactOnset (juce::AudioBuffer<float>& buffer, double contactSeconds)
{
    const auto frames = juce::jmin (buffer.getNumSamples(), (int) (contactSeconds * sampleRate));

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);

        for (int n = 0; n < frames; ++n)
            data[n] *= (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * n / frames));
    }
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));

    return peak;
}

// Finds the smallest decay rate, per second, that brings the frames from endFrame on down to
// floorDb relative to the equally damped peak. A frame 10 times above the floor, 2 s after the
// peak, needs ln(10) / 2 = 1.15. Silence, or a tail already below the floor, gives 0.
double dampingRateToReach (const juce::AudioBuffer<float>& buffer, double floorDb, int endFrame)
{
    const auto numFrames = buffer.getNumSamples();
    int peakFrame = 0;
    float peak = 0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* data = buffer.getReadPointer (c);

        for (int n = 0; n < numFrames; ++n)
        {
            if (std::abs (data[n]) > peak)
            {
                peak = std::abs (data[n]);
                peakFrame = n;
            }
        }
    }

    if (peak <= 0)
        return 0.0;

    // The damping lowers the peak too, by e^(-rate peakFrame): each late frame is weighed from the peak on.
    const auto floor = (double) peak * std::pow (10.0, floorDb / 20.0);
    double rate = 0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* data = buffer.getReadPointer (c);

        // Starting after the peak keeps the divisor positive; the largest rate found satisfies the
        // other frames too.
        for (int n = juce::jmax (endFrame, peakFrame + 1); n < numFrames; ++n)
            if (std::abs (data[n]) > floor)
                rate = juce::jmax (rate, std::log (std::abs (data[n]) / floor) * sampleRate / (n - peakFrame));
    }

    return rate;
}

// The gain is 1 at the first frame and e^-rate after one second, restarted for each channel so
// that the stereo balance is kept.
void applyDamping (juce::AudioBuffer<float>& buffer, double rate)
{
    if (rate <= 0)
        return;

    const auto step = std::exp (-rate / sampleRate);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
        double gain = 1.0;

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            data[n] = (float) (data[n] * gain);
            gain *= step;
        }
    }
}

// Returns false, with the buffer untouched, when the fade does not fit behind the last audible
// frame. A silent buffer returns true and keeps its length.
bool trimTail (juce::AudioBuffer<float>& buffer, double floorDb, double fadeSeconds)
{
    const auto peak = peakOf (buffer);
    const auto numFrames = buffer.getNumSamples();

    if (peak <= 0 || numFrames == 0)
        return true;

    const auto threshold = peak * (float) std::pow (10.0, floorDb / 20.0);
    int last = 0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* data = buffer.getReadPointer (c);

        // Each channel is searched backwards only as far as the latest frame found so far, so last
        // ends as the final audible frame across channels.
        for (int n = numFrames - 1; n > last; --n)
        {
            if (std::abs (data[n]) > threshold)
            {
                last = n;
                break;
            }
        }
    }

    const auto fadeFrames = (int) (fadeSeconds * sampleRate);

    // With last at 9000 and a fade of 1000 frames, a buffer of 10000 frames passes and one of 9999
    // fails.
    if (last + fadeFrames > numFrames)
        return false;

    const auto end = last + fadeFrames;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);

        for (int n = last; n < end; ++n)
            data[n] *= (float) (0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * (n - last) / fadeFrames));
    }

    // Keeps the faded samples and reuses the existing allocation, so the buffer gets shorter
    // without being copied.
    buffer.setSize (buffer.getNumChannels(), end, true, false, true);
    return true;
}

const std::vector<MembraneMode>& membraneModes()
{
    // Zeros j(m, n) of the Bessel functions J_m, which set the frequencies of an ideal circular membrane.
    static const std::vector<MembraneMode> modes = []
    {
        const struct
        {
            int m, n;
            double zero;
        } zeros[] = {
            { 0, 1, 2.40483 },  { 1, 1, 3.83171 },  { 2, 1, 5.13562 },  { 0, 2, 5.52008 },  { 3, 1, 6.38016 },
            { 1, 2, 7.01559 },  { 4, 1, 7.58834 },  { 2, 2, 8.41724 },  { 0, 3, 8.65373 },  { 5, 1, 8.77148 },
            { 3, 2, 9.76102 },  { 6, 1, 9.93611 },  { 1, 3, 10.17347 }, { 4, 2, 11.06471 }, { 7, 1, 11.08637 },
            { 2, 3, 11.61984 }, { 0, 4, 11.79153 }, { 8, 1, 12.22509 }, { 5, 2, 12.33860 }, { 3, 3, 13.01520 },
            { 1, 4, 13.32369 }, { 9, 1, 13.35430 }, { 6, 2, 13.58929 }, { 4, 3, 14.37254 },
        };

        std::vector<MembraneMode> list;

        // The ratio is relative to the lowest mode: (1, 1) gives 3.83171 / 2.40483 = 1.593. The
        // zero itself is kept because membraneShapeAt needs it.
        for (const auto& z : zeros)
            list.push_back ({ z.m, z.n, z.zero / 2.40483, z.zero });

        return list;
    }();

    return modes;
}

// The radius runs from 0 at the centre to 1 at the rim, where every mode is practically 0. At the
// centre only modes with m = 0 are nonzero, so a central strike leaves the others silent.
double membraneShapeAt (const MembraneMode& mode, double radius)
{
    // The library's Bessel function calls lgamma, which writes the global signgam: the content threads take
    // turns here (a few calls per hit), so the race-checked builds stay clean.
    static std::mutex besselLock;
    const std::lock_guard<std::mutex> lock (besselLock);
    return std::cyl_bessel_j ((double) mode.m, mode.zero * radius);
}
} // namespace content
