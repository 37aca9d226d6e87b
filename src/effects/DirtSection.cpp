/*
 * Distorts the dirt bus and phase-matches the clean bus with second-order filters, either one
 * sample at a time or a whole block in SSE lanes. A character row and an amount become block
 * settings, which reach the section as filter coefficients, drive and normalisation, while the
 * level and the wet amount come in with the processing call. Both ways of processing work on the
 * same stored filter states, so one can continue where the other stopped. The sample rate has to
 * be stored before the frequencies are set, because the designs read it.
 */
#include "effects/DirtSection.h"

#include "effects/DirtCharacter.h"

#include <cmath>

#include <emmintrin.h>

namespace
{
// Q of the stages around the shaper: 0.2 as a float, widened.
constexpr double qAfterShaper = static_cast<double> (0.2f);

// Four biquads side by side, one per lane, each with the single-sample step's operations in its order.
struct StageLanes
{
    // Gathers up to four filters, turning one record per filter into one vector per coefficient
    // and state. A null lane gets zeros throughout, so it puts out 0 for any finite input. The
    // pointer array is held by reference and has to outlive this object.
    explicit StageLanes (DirtSection::Stage* const (&lanes)[4]) noexcept : stages (lanes)
    {
        float c[5][4], s1[4], s2[4];

        for (int lane = 0; lane < 4; ++lane)
        {
            for (int k = 0; k < 5; ++k)
                c[k][lane] = stages[lane] != nullptr ? stages[lane]->coefficients.coefficients[k] : 0.0f;

            s1[lane] = stages[lane] != nullptr ? stages[lane]->v1 : 0.0f;
            s2[lane] = stages[lane] != nullptr ? stages[lane]->v2 : 0.0f;
        }

        c0 = _mm_loadu_ps (c[0]);
        c1 = _mm_loadu_ps (c[1]);
        c2 = _mm_loadu_ps (c[2]);
        c3 = _mm_loadu_ps (c[3]);
        c4 = _mm_loadu_ps (c[4]);
        v1 = _mm_loadu_ps (s1);
        v2 = _mm_loadu_ps (s2);
    }

    // process advances only the vectors, so the filters see nothing of a block until this writes
    // the states back. Without it the next block would restart from stale states.
    void storeStates() const noexcept
    {
        float s1[4], s2[4];
        _mm_storeu_ps (s1, v1);
        _mm_storeu_ps (s2, v2);

        for (int lane = 0; lane < 4; ++lane)
        {
            if (stages[lane] != nullptr)
            {
                stages[lane]->v1 = s1[lane];
                stages[lane]->v2 = s2[lane];
            }
        }
    }

    __m128 process (__m128 in) noexcept
    {
        auto out = _mm_add_ps (_mm_mul_ps (c0, in), v1);

        // The snap to zero: kept only where out < -1e-8 or out > 1e-8, so NaN becomes 0 as well.
        const auto keep =
            _mm_or_ps (_mm_cmplt_ps (out, _mm_set1_ps (-1.0e-8f)), _mm_cmpgt_ps (out, _mm_set1_ps (1.0e-8f)));
        out = _mm_and_ps (out, keep);

        // v1 takes the old v2, so it has to be updated first. Both feed back the snapped output,
        // as the scalar step does.
        v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (c1, in), _mm_mul_ps (c3, out)), v2);
        v2 = _mm_sub_ps (_mm_mul_ps (c2, in), _mm_mul_ps (c4, out));
        return out;
    }

    DirtSection::Stage* const (&stages)[4];
    __m128 c0, c1, c2, c3, c4, v1, v2;
};

float laneOf (__m128 v, int lane) noexcept
{
    float values[4];
    _mm_storeu_ps (values, v);
    return values[lane];
}
} // namespace

// The coefficients stay as they are, so a new rate reaches the filters only with the next
// setFilterFrequencies.
void DirtSection::prepare (float newSampleRate) noexcept
{
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0f)
        sampleRate = newSampleRate;

    for (auto& filter : filters)
        filter.reset();
}

void DirtSection::setFilterFrequencies (float f0, float f1, float f2) noexcept
{
    const auto rate = static_cast<double> (sampleRate);

    const juce::IIRCoefficients designs[numStages] = {
        juce::IIRCoefficients::makeHighPass (rate, static_cast<double> (f0), 0.5),
        juce::IIRCoefficients::makeLowPass (rate, static_cast<double> (f1), 1.0),
        juce::IIRCoefficients::makeLowPass (rate, static_cast<double> (f2), qAfterShaper),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f0), 0.5),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f1), 1.0),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f2), qAfterShaper),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f0), 0.5),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f1), 1.0),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f2), qAfterShaper),
    };

    // Only coefficients are replaced. v1 and v2 carry over, so the signal runs on across the block
    // boundary.
    for (int channel = 0; channel < 2; ++channel)
        for (int stage = 0; stage < numStages; ++stage)
            filters[2 * stage + channel].setCoefficients (designs[stage]);
}

float DirtSection::processDirtSample (float x, float wet, float level, int channel) noexcept
{
    const int c = channel == 0 ? 0 : 1;

    float y = runStage (0, c, x);
    y = runStage (1, c, y);
    // Even at drive 1 the curve bends: normalisation is then 1 / atan (1) = 1.273, and an input of
    // 0.5 comes out as about 0.59.
    y = std::atan (y * drive) * normalisation;
    y = runStage (2, c, y);

    // The all-passes take the dry x, not y, and run even when wet is 1, so their states are
    // current when wet falls again.
    const float clean = runStage (5, c, runStage (4, c, runStage (3, c, x)));

    return (1.0f - wet) * clean + (y * level) * wet;
}

// Stages 6 to 8 have the coefficients of stages 3 to 5 but separate states, because they filter a
// different signal.
float DirtSection::processCleanSample (float x, int channel) noexcept
{
    const int c = channel == 0 ? 0 : 1;
    return runStage (8, c, runStage (7, c, runStage (6, c, x)));
}

// Coefficients are loaded once at the top, so the block's settings have to be applied before the
// call. All filter states live in the lanes during the loop and return to the filters at its end.
void DirtSection::processBlock (
    float* dirtLeft, float* dirtRight, float* clean, int numFrames, float level, LinearRamp& wetRamp) noexcept
{
    // An early return leaves wetRamp where it was as well.
    if (dirtLeft == nullptr || dirtRight == nullptr || clean == nullptr || numFrames < 1)
        return;

    auto* f = filters;

    // Lanes 0 and 1 carry the dirt bus's left and right, lanes 2 and 3 the clean bus's, whose all-passes match
    // the dirt bus's clean branch. The shaper's branch uses the first two lanes only.
    Stage* const shaperStages[3][4] = { { &f[0], &f[1], nullptr, nullptr },
                                        { &f[2], &f[3], nullptr, nullptr },
                                        { &f[4], &f[5], nullptr, nullptr } };
    // Each row is one stage of both buses: f[6] and f[7] are stage 3, left and right, and f[12]
    // and f[13] are stage 6.
    Stage* const allPassStages[3][4] = { { &f[6], &f[7], &f[12], &f[13] },
                                         { &f[8], &f[9], &f[14], &f[15] },
                                         { &f[10], &f[11], &f[16], &f[17] } };

    StageLanes highPass (shaperStages[0]), lowPass (shaperStages[1]), afterShaper (shaperStages[2]);
    StageLanes allPass0 (allPassStages[0]), allPass1 (allPassStages[1]), allPass2 (allPassStages[2]);

    for (int i = 0; i < numFrames; ++i)
    {
        // One ramp step serves both channels of the frame; a second call here would make the ramp
        // run twice as fast.
        const float wet = wetRamp.next();
        const float xL = dirtLeft[i];
        const float xR = dirtRight[i];

        const auto shaped = lowPass.process (highPass.process (_mm_setr_ps (xL, xR, 0.0f, 0.0f)));
        // The arc-tangent goes through std::atan lane by lane, so it gives the same bits as
        // processDirtSample.
        const float shapedL = std::atan (laneOf (shaped, 0) * drive) * normalisation;
        const float shapedR = std::atan (laneOf (shaped, 1) * drive) * normalisation;
        const auto y = afterShaper.process (_mm_setr_ps (shapedL, shapedR, 0.0f, 0.0f));

        const auto allPassed = allPass2.process (
            allPass1.process (allPass0.process (_mm_setr_ps (xL, xR, clean[2 * i], clean[2 * i + 1]))));

        float a[4], s[4];
        _mm_storeu_ps (a, allPassed);
        _mm_storeu_ps (s, y);

        dirtLeft[i] = (1.0f - wet) * a[0] + (s[0] * level) * wet;
        dirtRight[i] = (1.0f - wet) * a[1] + (s[1] * level) * wet;
        clean[2 * i] = a[2];
        clean[2 * i + 1] = a[3];
    }

    for (const auto* lanes : { &highPass, &lowPass, &afterShaper, &allPass0, &allPass1, &allPass2 })
        lanes->storeStates();
}

// Amount 0 gives drive 1 and wet target 0, leaving just the all-passed signal once the ramp
// arrives. For row 3 at 0.5, drive is 0.5^0.4 * 220 + 1, about 167.7, and the wet target is
// 0.5^0.6, about 0.66.
DirtBlockSettings computeDirtBlockSettings (int dirtCharacter, float distAmount) noexcept
{
    const auto& row = DirtCharacter::forIndex (dirtCharacter);

    // A negative base would turn the fractional powers into NaN; NaN fails the first test and counts as 0.
    const float d = ! (distAmount > 0.0f) ? 0.0f : (distAmount < 1.0f ? distAmount : 1.0f);

    DirtBlockSettings settings;
    // The fourth power keeps f0 low: shape 0.15 gives 74.6 Hz and the table's largest, 0.315,
    // about 158.6 Hz. lowPassPosition then places f1 between f0 and 10 kHz. The highest f2 comes
    // from BROADBAND, about 15234 Hz, which is the value to hold against the Nyquist frequency.
    settings.f0 = std::pow (row.highPassShape, 4.0f) * 9000.0f + 70.0f;
    settings.f1 = (10000.0f - settings.f0) * row.lowPassPosition + settings.f0;
    settings.f2 = 2.0f * settings.f1;
    settings.drive = std::pow (d, row.driveExponent) * row.driveRange + 1.0f;
    // drive is at least 1 here, so the divisor is at least atan (1) = 0.785 and never zero.
    settings.normalisation = 1.0f / std::atan (settings.drive);
    settings.wetTarget = std::pow (d, row.wetExponent);
    settings.level = row.distortedLevel;
    return settings;
}

void applyDirtBlockSettings (DirtSection& dirt, const DirtBlockSettings& settings) noexcept
{
    dirt.setFilterFrequencies (settings.f0, settings.f1, settings.f2);
    dirt.drive = settings.drive;
    dirt.normalisation = settings.normalisation;
}
