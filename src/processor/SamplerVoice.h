#pragma once

#include "effects/FilterDesigns.h"
#include "processor/CompressedFrameReader.h"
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
    linear interpolation (PcmFrameReader, or CompressedFrameReader decoding on the fly), shapes the attack and
    the fade-out, pans, and runs each channel through a low and a high shelf.

    The engine renders a block in three stages: renderShaped, then ShelfBank's shelves across up to eight
    voices at once, then addToBuses. Both readers deliver four frames at a time wherever no frame fades, ends or
    needs a clamp, and a PCM chunk with none of that in it goes in one stretch without any check per frame.
    renderFrame is the plain frame-by-frame reference those stages must match to the bit.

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

    /** Frames [first, end) of a chunk that a voice sounds in. */
    struct FrameRange
    {
        int first = 0, end = 0;
    };

    /** Block rendering in three stages (this, ShelfBank, addToBuses), which together give the buses the same
        sums as calling renderFrame once per frame (the engine runs them chunk by chunk). Stage one: waits out the
        start delay and writes the frames before the shelves (transient and decay applied) from frame first on:
        a stereo voice interleaved from shaped[2 * first], a mono one a value per frame from shaped[first] (its
        right channel is the same value). end is below numFrames when the voice ends within the chunk.
    */
    FrameRange renderShaped (int numFrames, float* shaped) noexcept;

    /** Stage three: adds the filtered frames [range.first, range.end) to the buses at busOffset + frame: L g (1 - m),
        R g (1 - m) to the clean bus, L g s, R g s to the reverb sends and L g m, R g m to the dirt sends (g gain,
        s reverb send, m dirt mix).
    */
    void addToBuses (const float* filtered, FrameRange range, const SamplerBuses& buses, int busOffset) const noexcept;

    /** addToBuses for four voices over the same range in one pass over the buses: each bus value gets the first
        voice's products, then the second's, and so on, the same sums in the same order as four calls in a row.
    */
    static void addFourToBuses (const SamplerVoice* const* voices,
                                const float* const* filtered,
                                FrameRange range,
                                const SamplerBuses& buses,
                                int busOffset) noexcept;

    /** The voice's four shelf sections and its pan, for the block renderer's lanes. */
    struct Shelves
    {
        BiquadSection *lowLeft = nullptr, *lowRight = nullptr, *highLeft = nullptr, *highRight = nullptr;
        float panLeft = 0.0f, panRight = 0.0f;
    };

    Shelves getShelves() noexcept
    {
        return { &lowShelfLeft, &lowShelfRight, &highShelfLeft, &highShelfRight, panLeft, panRight };
    }

    bool isActive() const noexcept { return active; }
    bool isMono() const noexcept { return format == Format::pcmMono || format == Format::compressedMono; }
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
        voice ends with it. Forced inline: in the block loops the voice's state then stays in registers rather
        than going through memory every frame (the compiler does not inline the compressed formats by itself).
    */
    template <Format format>
    [[gnu::always_inline]] inline bool nextShapedFrame (float* out) noexcept;

    /** Transient and decay on one interpolated frame, written to out[0] (and out[1] for stereo; a mono frame has
        r = l); false when the voice ends with it.
    */
    template <bool isStereo>
    [[gnu::always_inline]] inline bool finishFrame (float l, float r, float* out) noexcept;

    template <Format format>
    int renderShapedFrames (int firstFrame, int numFrames, float* shaped) noexcept;

    /** Up to count compressed frames into shaped (laid out as renderShaped's), with every sample frame they read decoded
        first in one tight loop, then interpolated and shaped as nextShapedFrame does it. Returns the frames
        delivered (fewer than count when the voice ends with the last of them), or 0 with nothing done when the
        positions leave the run's bounds. Only for a rate from 0 (exclusive) to CompressedFrameReader::maxRunRate.
    */
    template <Format format>
    int renderCompressedRun (float* shaped, int count) noexcept;

    /** The transient on four interpolated frames (l and r hold one frame per lane), as finishFrame applies it
        frame by frame, then the frames stored as storeFourFrames does. For frames that neither fade nor end.
    */
    template <bool isStereo>
    [[gnu::always_inline]] inline void finishFourFrames (__m128 l, __m128 r, float* out) noexcept;

    /** Four frames (one per lane) into out: interleaved into out[0 .. 7] for stereo, l alone into out[0 .. 3]
        for mono.
    */
    template <bool isStereo>
    [[gnu::always_inline]] static void storeFourFrames (__m128 l, __m128 r, float* out) noexcept
    {
        if constexpr (isStereo)
        {
            _mm_storeu_ps (out, _mm_unpacklo_ps (l, r));
            _mm_storeu_ps (out + 4, _mm_unpackhi_ps (l, r));
        }
        else
        {
            _mm_storeu_ps (out, l);
        }
    }

    /** True when a frame read at a position up to lastPosition may need the decay fade or end the voice, the
        two things finishFrame does that the four-frame paths leave out.
    */
    bool fadesOrEndsBy (double lastPosition) const noexcept
    {
        return lastPosition >= (double) (sample->frameCount - 1)
               || (decayAmount < 1.0f && lastPosition > unshapedFrames);
    }

    /** Four PCM frames into out (laid out as renderShaped's) with nextShapedFrame's arithmetic, lane by lane, when none of them
        needs the decay fade, the end of the sample or the clamp of the read index; false (and nothing done)
        otherwise. Only for a positive, finite rate.
    */
    template <Format format>
    [[gnu::always_inline]] inline bool nextFourPcmFrames (float* out) noexcept;

    /** count PCM frames (a multiple of 4) into shaped (laid out as renderShaped's), four at a time with nextFourPcmFrames's
        arithmetic, when the whole stretch needs none of its checks: no attack shaping left, no frame that fades,
        ends or needs the clamp of the read index, and read positions that are exact multiples of the rate's
        last bit, so that start + j x rate is the running sum itself. All of it is checked once; returns count,
        or 0 with nothing done. Only for a positive, finite rate.
    */
    template <Format format>
    int renderPcmRun (float* shaped, int count) noexcept;

    BiquadSection lowShelfLeft, lowShelfRight;
    BiquadSection highShelfLeft, highShelfRight;
    float transientLength = 0.0f;
    float transientRemaining = 0.0f;
    float transientDepth = 0.0f;
    float decayAmount = 1.0f;
    float decayExponent = 1.0f;
    float panLeft = 1.0f, panRight = 1.0f;
    CompressedFrameReader compressed;
    std::uint32_t startCounter = 0;
    float gain = 0.0f;
    float reverbSend = 0.0f;
    float dirtMix = 0.0f;
    bool active = false;
    float rate = 1.0f;
    double position = 0.0;
    const SampleData* sample = nullptr;
    int startDelay = 0;

    // Fixed for the note: the fade's end (frame count x decay) and the sample's layout.
    float decayLimit = 0.0f;
    Format format = Format::pcmMono;
};
