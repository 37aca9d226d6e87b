#pragma once

#include "effects/CrossfadeDelay4.h"
#include "effects/DampedDelay4.h"
#include "effects/DelayLine4.h"
#include "effects/LinearRamp.h"
#include "effects/ModulatedDelay4.h"
#include "effects/MultiModeBiquad4.h"
#include "effects/MultiTapDelay4.h"
#include "effects/ReverbTypeLayout.h"
#include "effects/StateProbe.h"

#include <juce_core/juce_core.h>

/** What a writer asked for and what the engine has passed on to its units. The engine acts when the two
    differ; a NaN always counts as a difference.
*/
template <typename Value>
struct RequestedApplied
{
    bool differs() const noexcept { return ! (requested == applied); }

    Value requested;
    Value applied;
};

/** The stereo algorithmic reverb of the reverb send bus, run in place on two channels: pre-delay, pre
    equaliser, early reflections, diffusion, a tank of damped and modulated feedback lines, post equaliser,
    early/late mix and stereo width. It has no dry path and no level of its own.

    Settings arrive as member writes: ramp targets, the requested halves of the pairs and the bypass bytes.
    The engine picks them up at its next block (type, pre-delay, modes, bypass) or sample (everything else).
    Writes from another thread must happen under the host's audio callback lock.

    Buffers are allocated in the constructor and in setSampleRate, never in process. When an allocation fails,
    isReady() is false and process outputs silence instead of running.
*/
class ReverbEngine
{
public:
    /** The longest block process handles in one pass; longer calls are worked through in pieces of this size. */
    static constexpr int maxBlockSize = 131072;
    static constexpr int numTankLines = 5;

    /** Initial pre-delay (ms), decay (s), damping (Hz), spread (0..1) and modulation rate (Hz). Allocates the
        LFO tables; message or host thread.
    */
    ReverbEngine (float preDelayMs, float decaySeconds, float dampingHz, float spread, float modulationRate);
    ~ReverbEngine();

    /** Builds the layouts, sizes every line for the rate and clears the engine; allocates, so never on the
        audio thread. Returns false (and leaves the engine not ready) for a rate that is not a positive finite
        value below 10 MHz, or when memory runs out.
    */
    bool setSampleRate (float newSampleRate);

    /** True once setSampleRate has succeeded and every buffer exists. */
    bool isReady() const noexcept;

    /** Processes channels[0] (left) and channels[1] (right) in place. Returns 1; when the engine is not ready
        it writes silence and returns 0, and null channels or a negative count leave everything untouched and
        return 0. Audio thread; allocates nothing, takes no lock.
    */
    int process (float* const* channels, int numSamples) noexcept;

    /** Silences every delay line and filter state; the LFO phases, the pre-delay's slots and the ramps stay. */
    void clear() noexcept;

    /** Starts afresh at the rate in force, without allocating: every setting asked for is in force at once
        (the ramps at their targets, the requested type, modes, bypasses and equaliser settings applied), the
        lines and filters are silent, the LFOs at phase 0 and the pre-delay as setSampleRate leaves it. Does
        nothing before setSampleRate has succeeded. Not while a block is processed.
    */
    void restart() noexcept;

    /** Puts layout type 0..2 in force and clears. A type outside 0..2, or one asked for before the layouts
        exist, is refused and changes nothing.
    */
    void selectType (int type) noexcept;

    /** Applies a room preset: the values of RoomPreset, mapped through the reverb's descriptor rows onto the
        ramp targets, the requested halves and the bypass bytes. Values missing from a short block read as 0;
        values outside 0..1 (or NaN, in a damaged block) are taken to the nearest end of that range, so modes
        and type always land in range. Rows for decay, dry, wet, ducker and bypass are read and not applied.
        Message thread, under the callback lock while audio runs; allocates nothing.
    */
    void loadRoomPreset (const void* data, int numBytes) noexcept;

    void applySpread (Float4 spreadAmount) noexcept;
    void applyDecay (Float4 seconds) noexcept;
    void applyDamping (Float4 frequencyHz) noexcept;
    void applyModulationRate (Float4 rateHz) noexcept;
    void applyModulationDepth (Float4 amount) noexcept;
    void refreshParameters() noexcept;

    static bool buildTypeOneLayout (ReverbTypeLayout& layout, Float4 fs) noexcept;
    static bool buildTypeTwoLayout (ReverbTypeLayout& layout, Float4 fs) noexcept;
    static bool buildTypeThreeLayout (ReverbTypeLayout& layout, Float4 fs) noexcept;

    /** Frees the arrays of all three layouts when they are built; otherwise does nothing. */
    void releaseTypeLayouts() noexcept;

    float sampleRate = 0.0f;
    Float4 sampleRate4;
    MultiTapDelay4 earlyLeft, earlyRight;
    CrossfadeDelay4 preDelay;
    DelayLine4 diffuser;
    Float4 diffuserCoefficient;
    DelayLine4 outputAllpass;
    Float4 outputAllpassCoefficient;
    int tankLinesPerSide = 0;
    DampedDelay4 tankLeft[numTankLines], tankRight[numTankLines];
    ModulatedDelay4 modulatedLeft, modulatedRight;
    MultiModeBiquad4 preEq, postEq;
    LinearRamp preDelayMs;
    LinearRamp decaySeconds;
    LinearRamp dampingHz;
    LinearRamp spread;
    LinearRamp modulationRate;
    LinearRamp modulationDepth;
    LinearRamp diffusion;
    LinearRamp earlyLateMix;
    RequestedApplied<float> preEqFrequency { 1000.0f, 1000.0f }, preEqQ { 0.1f, 0.1f }, preEqGainDb { 1.0f, 1.0f };
    RequestedApplied<float> postEqFrequency { 1000.0f, 1000.0f }, postEqQ { 0.1f, 0.1f }, postEqGainDb { 1.0f, 1.0f };

    // Both halves start at the mode the equalisers are built in, so that a first request for any mode, low-pass
    // included, reaches the equaliser.
    RequestedApplied<int> preEqMode { MultiModeBiquad4::peak, MultiModeBiquad4::peak };
    RequestedApplied<int> postEqMode { MultiModeBiquad4::peak, MultiModeBiquad4::peak };
    RequestedApplied<int> reverbType { 0, 0 };
    unsigned char preEqBypass = 0, postEqBypass = 0;
    Float4 tankGain;
    ReverbTypeLayout layouts[ReverbTypeLayout::numTypes];
    int currentType = 2;
    bool layoutsBuilt = false;

    /** Lets a block of +0 input, once every line holds one value only (+0 in the modulated lines) and one
        sample leaves every other state unchanged, repeat that sample's output instead of running, the LFOs' phases moving on as they would.
        Bit-identical either way; off only to compare against the full path.
    */
    bool skipSettledBlocks = true;

    /** Lets the pre-delay, the early lines, the diffuser, the tank's lines and the output allpass run a pass of
        up to 128 samples each, one after another, while none of the tank's settings ramps. Bit-identical either
        way; off only to compare against the sample-by-sample path.
    */
    bool runsLinesInPasses = true;

    /** Blocks filled without running, for tests. */
    juce::int64 settledReverbBlocks = 0;

private:
    int processBlock (float* const* channels, int numSamples) noexcept;

    // The pre-delay at the target delay in its active slot, with no crossfade running.
    void settlePreDelay() noexcept;

    // The equalisers' requested modes and bypasses, passed on where they differ from the applied ones.
    void applyModeAndBypassRequests() noexcept;
    void applyEqualiserRequests() noexcept;
    bool anyEqualiserRequestDiffers() const noexcept;

    static constexpr int numLines = 7 + 2 * numTankLines;

    template <typename Function>
    void forEachLine (Function&& function) noexcept;
    bool areLinesUniform() noexcept;
    bool didEveryLineKeepItsValue() noexcept;
    void updateUniformRuns (bool isQuietInput, int numSamples) noexcept;

    // What a sample hands the post equaliser and the mix.
    struct SampleTail
    {
        Float4 earlyL, earlyR, lateL, lateR, mix, spread;
    };

    // What a pass hands from the front of the engine to the tank's lines and from them to the back.
    struct LinePass
    {
        static constexpr int length = 128;

        Float4 inL[length], inR[length], sumL[length], sumR[length];
        Float4 earlyL[length], earlyR[length], diffusion[length];
        SampleTail tails[length];
    };

    // The eight ramps of the settings, in one order for everything that walks them.
    template <typename Engine, typename Function>
    static void forEachRamp (Engine& engine, Function&& function) noexcept
    {
        for (auto* ramp : { &engine.preDelayMs,
                            &engine.decaySeconds,
                            &engine.dampingHz,
                            &engine.spread,
                            &engine.modulationRate,
                            &engine.modulationDepth,
                            &engine.diffusion,
                            &engine.earlyLateMix })
            function (*ramp);
    }

    // Everything a sample reads or writes but the lines' entries, positions, the LFOs' phases and the post
    // equaliser.
    template <typename Part>
    void visitFixedState (Part& part) const noexcept
    {
        preDelay.visitFixedState (part);
        earlyLeft.visitFixedState (part);
        earlyRight.visitFixedState (part);
        diffuser.visitFixedState (part);

        for (int i = 0; i < numTankLines; ++i)
        {
            tankLeft[i].visitFixedState (part);
            tankRight[i].visitFixedState (part);
        }

        modulatedLeft.visitFixedState (part);
        modulatedRight.visitFixedState (part);
        outputAllpass.visitFixedState (part);

        for (const auto* plain : { &diffuserCoefficient, &outputAllpassCoefficient, &tankGain })
            part (plain, sizeof (*plain));

        part (&preEq, sizeof (preEq));

        forEachRamp (*this, [&part] (const LinearRamp& ramp) { part (&ramp, sizeof (ramp)); });

        for (const auto* setting :
             { &preEqFrequency, &preEqQ, &preEqGainDb, &postEqFrequency, &postEqQ, &postEqGainDb })
            part (setting, sizeof (*setting));

        for (const auto* setting : { &preEqMode, &postEqMode, &reverbType })
            part (setting, sizeof (*setting));

        part (&preEqBypass, sizeof (preEqBypass));
        part (&postEqBypass, sizeof (postEqBypass));
        part (&tankLinesPerSide, sizeof (tankLinesPerSide));
        part (&currentType, sizeof (currentType));
    }

    // Per line: how many of its newest writes stored uniformValues[line]; cleared lines start again at 0.
    juce::int64 uniformRuns[numLines] {};
    Float4 uniformValues[numLines] {};
    StateProbe probe, postEqProbe;
    SampleTail lastSample;
    LinePass linePass;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbEngine)
};
