#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

/** Building blocks of the physically inspired percussion models: a seeded random source, modal banks,
    filtered noise and the striker's contact filter. Everything renders at the instrument's fixed rate and
    is deterministic for a given seed, whatever thread runs it.
*/
namespace content
{
constexpr double sampleRate = 44100.0;
constexpr double twoPi = 6.283185307179586476925286766559;

/** xorshift64* generator; the integer-to-double mapping is ours, so the numbers are the same with any
        standard library.
    */
class Random
{
public:
    explicit Random (std::uint64_t seed) noexcept;

    std::uint64_t nextBits() noexcept;
    double uniform() noexcept; // [0, 1)
    double bipolar() noexcept; // [-1, 1)
    double gaussian() noexcept;
    double between (double low, double high) noexcept { return low + (high - low) * uniform(); }

private:
    std::uint64_t state;
};

/** Mixes several numbers into one well-spread seed. */
std::uint64_t mixSeed (std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0) noexcept;

/** One resonance of a struck body: an exponentially decaying sinusoid. */
struct Mode
{
    double frequencyHz = 0;
    double amplitude = 0;
    double decaySeconds = 0.1;
    double phase = 0;
    double attackSeconds = 0; // > 0: energy arriving late, as in the high modes of a cymbal
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

/** A falling pitch common to all modes of a drum head: f(t) = f (1 + depth e^(-t / seconds)). The head's
        tension rises with its displacement, so harder hits start sharper.
    */
struct PitchGlide
{
    double depth = 0;
    double seconds = 0.05;
};

/** Adds the modes to every channel of out (one or two channels), starting at frame 0. A mode stops
        once it has decayed below silenceRatio of the loudest mode's amplitude; modes above 20 kHz are skipped.
    */
void addModes (juce::AudioBuffer<float>& out,
               const std::vector<Mode>& modes,
               PitchGlide glide = {},
               double silenceRatio = 1.0e-5);

/** Two-pole sections in double precision (bilinear designs). */
class Biquad
{
public:
    static Biquad lowPass (double frequencyHz, double q);
    static Biquad highPass (double frequencyHz, double q);
    static Biquad bandPass (double frequencyHz, double q);

    double process (double x) noexcept;

private:
    static Biquad fromDesign (int kind, double frequencyHz, double q);

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};

/** A burst of filtered noise: rises over attackSeconds, decays exponentially. */
struct NoiseBurst
{
    double level = 0;
    double attackSeconds = 0.0005;
    double decaySeconds = 0.02;
    double lowCutHz = 20;
    double highCutHz = 16000;
    double startSeconds = 0;
    double rattleHz = 0;    // > 0: amplitude follows |sin| of this rate, the buzz of loose snare wires
    double rattleDepth = 0; // 0..1
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

/** Adds the burst to every channel; stereo channels get independent noise from the same filters. */
void addNoise (juce::AudioBuffer<float>& out, const NoiseBurst& burst, Random& random);

/** What hits the body. A soft, long contact filters the modes it excites, a hard, short one passes high
        modes: hardness 0..1 moves the contact corner from cornerSoftHz to cornerHardHz.
    */
struct Striker
{
    double cornerSoftHz = 1000;
    double cornerHardHz = 5000;
    double rollOff = 1.5; // order of the fall above the corner
    double contactSoftSeconds = 0.001;
    double contactHardSeconds = 0.0003;
    double clickLevel = 0.1; // contact noise relative to the body at full hardness

    double cornerHz (double hardness) const noexcept;
    double contactSeconds (double hardness) const noexcept;
    double weight (double frequencyHz, double hardness) const noexcept;
};

Striker mallet();
Striker woodenStick();
Striker metalStick();
Striker handOpen();
Striker handDamped();

/** The contact itself smooths the onset: a raised-cosine rise over the contact time. */
void applyContactOnset (juce::AudioBuffer<float>& buffer, double contactSeconds);

/** The smallest extra damping rate (1/s) that, applied from the first frame as a gain e^(-rate t), brings
        every frame from frame endFrame on to floorDb below the buffer's peak: 0 when they are there already.
        It acts as a uniform loss in the struck object, shortening every partial's decay alike, so a tail
        that rings longer than its sample stays keeps its own pace instead of being faded out.
    */
double dampingRateToReach (const juce::AudioBuffer<float>& buffer, double floorDb, int endFrame);

/** Multiplies every frame n by e^(-rate n / sampleRate). */
void applyDamping (juce::AudioBuffer<float>& buffer, double rate);

/** Cuts the buffer just after it has fallen below floorDb under its peak for good and fades the last
        fadeSeconds out from there, so every sample dies away to the floor and then ends in silence. Returns
        false, leaving the buffer alone, when it is still above the floor within fadeSeconds of its end.
    */
bool trimTail (juce::AudioBuffer<float>& buffer, double floorDb, double fadeSeconds);

float peakOf (const juce::AudioBuffer<float>& buffer);

/** Frequency ratios of a circular membrane's modes (Bessel zeros over the first), with the order m and
        number n of each, lowest first.
    */
struct MembraneMode
{
    int m;
    int n;
    double ratio;
    double zero;
};

const std::vector<MembraneMode>& membraneModes();

/** Amplitude with which a strike at radius 0..1 excites a membrane mode (its shape there). */
double membraneShapeAt (const MembraneMode& mode, double radius);
} // namespace content
