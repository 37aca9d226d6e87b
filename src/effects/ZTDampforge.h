#pragma once

#include "effects/CompressorChannel.h"
#include "effects/ScalarRamp.h"
#include "effects/StateProbe.h"
#include "effects/ThreeBandSplitter.h"

#include <juce_core/juce_core.h>

/** The multiband compressor of the dirt bus ("squeeze").

    Each channel is split into low, mid and high bands; every band is driven and compressed by its own
    CompressorChannel, the bands are mixed with per-band weights, the mix is compressed once more by a
    broadband channel and scaled by the output gain. The squeeze amount moves all thresholds and ratios
    and a make-up boost together, sample by sample through its ramp.

    Two channel sets exist: set A without audio delay, set B with a 20 ms window and per-band look-ahead;
    the mode picks one. All eight channels are allocated in the constructor and freed in the destructor;
    nothing allocates afterwards. A channel that could not be allocated is skipped, so its band passes
    uncompressed.

    Threads: construction, destruction, setMode and prepare on the thread that calls prepareToPlay, never
    while a block is processed; everything else on the audio thread. No locks.
*/
class ZTDampforge
{
public:
    enum Band
    {
        lowBand,
        midBand,
        highBand,
        broadband,
        numBands
    };

    explicit ZTDampforge (float newSampleRate);
    virtual ~ZTDampforge();

    /** Re-initialises the splitters and the channels for a new rate (Hz). A rate within 1 Hz of the current
        one, or one that is not a finite number from 1 Hz to 10 MHz, changes nothing and gives false.
    */
    virtual bool prepare (float newSampleRate) noexcept;

    /** mode >= 0.5 selects set B (windowed, look-ahead), below it set A; then updates the band settings. */
    void setMode (float newMode) noexcept;

    /** Starts afresh at the rate in force, without allocating: the splitters and every channel's lines,
        side-chain and envelope are silenced, the ramps jump to their targets and the band settings follow them.
        Same threads as prepare.
    */
    virtual void restart() noexcept;

    /** Recomputes the eight thresholds and ratios from the amount ramp's current value and the ratio
        selector and writes them into the active channels (each write updates the automatic make-up).
    */
    void updateBandSettings() noexcept;

    /** Compresses numSamples samples. inRight null counts as silence, outRight null leaves the right output
        unwritten; inputs and outputs may be the same buffers. With inLeft or outLeft null, or numSamples
        below 1, only the per-call attack and release updates happen.
    */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    /** Attack and release factor of a selector value: 2.4 above 0.66, 0.3 below 0.33, else 1. */
    static float timeFactorFor (float selector) noexcept;

    /** Ratio scale of a selector value: 3 above 0.66, 0.2 below 0.33, else 1. */
    static float ratioScaleFor (float selector) noexcept;

    float sampleRate;
    float mode = 1.0f;
    ThreeBandSplitter splitterLeft, splitterRight;
    ScalarRamp lowGainRamp { 0.8f }, midGainRamp { 0.8f }, highGainRamp { 0.8f };
    ScalarRamp inputDriveRamp { 0.35f };
    ScalarRamp outputGainRamp { 1.0f };
    ScalarRamp amountRamp { 1.0f };
    float attackSelector = 0.5f;
    float releaseSelector = 0.5f;
    float ratioSelector = 0.5f;
    float thresholdsDb[numBands] {};
    float ratios[numBands] {};
    CompressorChannel* activeChannels[numBands] {};
    CompressorChannel* channelSetA[numBands] {};
    CompressorChannel* channelSetB[numBands] {};

    /** Skips updateBandSettings while its inputs (the amount ramp's current value and the ratio scale) are
        unchanged since the last run on the same channel set, and lets process use the channels' shortcuts
        (CompressorChannel::setFullPath); the result is bit-identical either way. Off only to compare against
        the full per-sample path.
    */
    bool skipUnchangedBandSettings = true;

    /** Lets process fill a block whose input is constant, once the delay lines hold nothing but what that
        input feeds them and one sample leaves every other state unchanged, with that sample's output, and
        lets DampforgeParallel do the same for its tone stage. Bit-identical either way; off only to compare
        against the full path.
    */
    bool skipSettledBlocks = true;

    /** Lets the runs of samples take the three band channels side by side in SSE lanes
        (CompressorChannel::processBandLanes) rather than one after another. Bit-identical either way; off only
        to compare against the channels' own runs.
    */
    bool bandLanes = true;

    /** Blocks process has filled without running, for tests. */
    juce::int64 settledSqueezeBlocks = 0;

protected:
    /** rate as the integer the channels and splitters use; callers have checked it with isUsableRate. */
    static int integerRate (float rate) noexcept { return static_cast<int> (rate); }

    static bool isUsableRate (float rate) noexcept;

private:
    void allocateChannels() noexcept;
    void setupChannels() noexcept;
    void selectChannelSet() noexcept;
    void freeChannels() noexcept;
    void writeBandSettings() noexcept;

    bool areRampsIdle() const noexcept;
    bool runsChannel (int band) const noexcept;
    int longestLine (int firstBand, int lastBand) const noexcept;
    void advanceActiveLines (int numSamples) noexcept;
    static void fillFromFirst (float* left, float* right, int numSamples) noexcept;

    // What decides the values written into the delay lines: the splitters, the ramps, the channel set and
    // the input.
    template <typename Part>
    void visitFeedState (Part& part, const float& xL, const float& xR) const noexcept
    {
        part (&splitterLeft, sizeof (splitterLeft));
        part (&splitterRight, sizeof (splitterRight));

        for (const auto* ramp :
             { &lowGainRamp, &midGainRamp, &highGainRamp, &inputDriveRamp, &outputGainRamp, &amountRamp })
            part (ramp, sizeof (*ramp));

        part (activeChannels, sizeof (activeChannels));
        part (&xL, sizeof (xL));
        part (&xR, sizeof (xR));
    }

    // The band settings and the records of the channels firstBand..lastBand, but for the lines' buffers and
    // indices.
    template <typename Part>
    void visitChannelState (Part& part, int firstBand, int lastBand) const noexcept
    {
        part (thresholdsDb, sizeof (thresholdsDb));
        part (ratios, sizeof (ratios));
        part (&hasBandSettings, sizeof (hasBandSettings));
        part (&lastAmount, sizeof (lastAmount));
        part (&lastRatioScale, sizeof (lastRatioScale));

        for (int band = firstBand; band <= lastBand; ++band)
        {
            if (! runsChannel (band))
                continue;

            const auto& channel = *activeChannels[band];
            part (&channel, sizeof (channel));
            part (channel.detector, sizeof (*channel.detector));
            part (channel.detector->sidechain, sizeof (*channel.detector->sidechain));
            part (channel.detector->gainComputer, sizeof (*channel.detector->gainComputer));
            part (channel.detector->envelope, sizeof (*channel.detector->envelope));
            part (channel.limiter, sizeof (*channel.limiter));

            for (const auto* line : { channel.detectorDelay, channel.leftDelay, channel.rightDelay })
            {
                part (&line->size, sizeof (line->size));
                part (&line->delay, sizeof (line->delay));
            }
        }
    }

    // Inputs of the last written band settings; selecting a channel set invalidates them.
    bool hasBandSettings = false;
    float lastAmount = 0.0f;
    float lastRatioScale = 0.0f;

    // The feed states of the band lines and of the broadband lines, and the samples written from each.
    StateProbe feedKeys[2], probes[3];
    juce::int64 feedRuns[2] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTDampforge)
};

/** Everything the owner writes into the compressor once per block, before process: squeeze is the
    normalised "Dirt Squeeze Amount" (0..1), the three gains the tone stage's linear band gains.
*/
void applySqueezeSettings (
    ZTDampforge& compressor, float squeeze, float lowGain, float midGain, float highGain) noexcept;
