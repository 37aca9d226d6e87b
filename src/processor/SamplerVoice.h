#pragma once

#include "effects/FilterDesigns.h"
#include "processor/CompressedSampleDecoder.h"
#include "processor/SampleData.h"

#include <cstdint>

/** The five bus arrays a voice adds into: clean (interleaved stereo) and the reverb and dirt send pairs. */
struct SamplerBuses
{
    float* clean = nullptr;
    float* reverbLeft = nullptr;
    float* reverbRight = nullptr;
    float* dirtLeft = nullptr;
    float* dirtRight = nullptr;
};

/** Plays one sample for one pad hit: waits out its start delay, reads the sample at a fractional rate with
    linear interpolation (decoding a compressed sample on the fly through a four-frame ring), shapes the attack
    and the fade-out, pans, and runs each channel through a low and a high shelf.

    Audio thread only; nothing here allocates or locks. The sample is owned by the engine and must outlive the
    note.
*/
class SamplerVoice final
{
public:
    /** Starts the sample from its first frame, cutting off whatever the voice played (filter states are
        cleared). Pan, transient and decay are 0..1 parameter values; gains are linear; rate is sample frames
        per output frame; sampleRate is the output rate in Hz.
    */
    void start (const SampleData& sampleToPlay,
                std::uint32_t newStartCounter,
                int startDelayFrames,
                float newGain,
                float pan,
                float newRate,
                float newReverbSend,
                float newDirtMix,
                float transient,
                float decay,
                float lowShelfGain,
                float highShelfGain,
                float sampleRate) noexcept;

    /** Idle: inactive, start counter 0, rate 1, position 0, nothing decoded. */
    void stop() noexcept;

    /** One output frame. Returns false when the voice is inactive or has just ended with this frame (which is
        still delivered), true otherwise.
    */
    bool renderFrame (float& left, float& right) noexcept;

    /** Renders numFrames frames, adding L g (1 - m), R g (1 - m) to the clean bus, L g s, R g s to the reverb
        sends and L g m, R g m to the dirt sends (g gain, s reverb send, m dirt mix). Gives the same sums as
        calling renderFrame per frame; stops adding once the voice ends.
    */
    void renderAdding (int numFrames, const SamplerBuses& buses) noexcept;

    bool isActive() const noexcept { return active; }
    std::uint32_t getStartCounter() const noexcept { return startCounter; }
    const SampleData* getSample() const noexcept { return sample; }
    double getPosition() const noexcept { return position; }
    float getRate() const noexcept { return rate; }
    float getGain() const noexcept { return gain; }
    float getReverbSend() const noexcept { return reverbSend; }
    float getDirtMix() const noexcept { return dirtMix; }
    float getPanLeft() const noexcept { return panLeft; }
    float getPanRight() const noexcept { return panRight; }
    int getStartDelay() const noexcept { return startDelay; }

    /** value / 32767 in single precision. The double product rounded to float equals the float quotient for
        every 16-bit value (tested exhaustively), and costs a multiplication instead of a division.
    */
    static float pcmToFloat (std::int16_t value) noexcept { return (float) ((double) value * (1.0 / 32767.0)); }

    /** Sample frames at the start that the decay fade never shapes. */
    static constexpr double unshapedFrames = 661.0;

private:
    enum class Format
    {
        pcmMono,
        pcmStereo,
        compressedMono,
        compressedStereo
    };

    /** Reads the next frame and applies transient and decay (everything before the shelves); false when the
        voice ends with it.
    */
    template <Format format>
    bool nextShapedFrame (float& left, float& right) noexcept;

    template <Format format>
    void renderFramesAdding (int firstFrame, int numFrames, const SamplerBuses& buses) noexcept;

    BiquadSection lowShelfLeft, lowShelfRight;
    BiquadSection highShelfLeft, highShelfRight;
    float transientLength = 0.0f;
    float transientRemaining = 0.0f;
    float transientDepth = 0.0f;
    float decayAmount = 1.0f;
    float decayExponent = 1.0f;
    float panLeft = 1.0f, panRight = 1.0f;
    CompressedSampleDecoder decoder;
    std::uint32_t startCounter = 0;
    float gain = 0.0f;
    float reverbSend = 0.0f;
    float dirtMix = 0.0f;
    bool active = false;
    float rate = 1.0f;
    double position = 0.0;
    int decodedFrames = 0;
    float frameRing[4][2] {};
    int ringIndex = 0;
    const SampleData* sample = nullptr;
    int startDelay = 0;

    // Fixed for the note: the fade's end (frame count x decay) and the sample's layout.
    float decayLimit = 0.0f;
    Format format = Format::pcmMono;
};
