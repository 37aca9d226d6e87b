#pragma once

#include "effects/EnvelopeFollower.h"
#include "effects/GainComputer.h"
#include "effects/SidechainHighPass.h"

#include <cstdint>

/** Turns a detector sample into the linear gain that the compressor applies: side-chain high-pass, gain
    computer, envelope of the squared reduction in dB, make-up.

    Plain record created on the heap by create (with its three parts) and released by destroy; it owns
    the parts. Nothing allocates after create; no locks.
*/
struct CompressorDetector
{
    /** A record with zeroed parts, or nullptr when any allocation fails (nothing is leaked). */
    static CompressorDetector* create() noexcept;

    /** Frees the parts and the record; nullptr is ignored. */
    static void destroy (CompressorDetector* detector) noexcept;

    /** Clears the state, then sets rate, ratio, threshold (dB), knee (dB), attack and release (s) and switches
        on the automatic make-up, which replaces makeUpDb; designs the side-chain at sidechainHz and enables it.
    */
    void setup (int newSampleRate,
                float sidechainHz,
                float ratio,
                float thresholdDb,
                float kneeDb,
                float attackSeconds,
                float releaseSeconds,
                float newMakeUpDb) noexcept;

    /** One detector sample in, the linear gain out. */
    float process (float x) noexcept;

    /** Redesigns the side-chain at its stored frequency and recomputes both envelope coefficients. */
    void setSampleRate (int newSampleRate) noexcept;

    void setSidechainFrequency (float hz) noexcept;
    void enableSidechain() noexcept { sidechainEnabled = 1; }
    void setAttack (float seconds) noexcept;
    void setRelease (float seconds) noexcept;
    void setKnee (float kneeDb) noexcept;

    /** Stores the threshold (dB); recomputes the make-up when it is automatic. */
    void setThreshold (float thresholdDb) noexcept;

    /** Stores the ratio; recomputes the make-up when it is automatic. */
    void setRatio (float ratio) noexcept;

    /** A fixed make-up in dB; an automatic make-up stays automatic and replaces it at the next change. */
    void setMakeUpDb (float newMakeUpDb) noexcept { makeUpDb = newMakeUpDb; }

    void enableAutoMakeUp() noexcept;

    /** Zeroes the envelope state and the side-chain history. */
    void reset() noexcept;

    /** Half the static reduction of the curve at 0 dB, sign flipped: (1 / ratio - 1) * (threshold * 0.5), the
        first factor in single precision, the rest in double.
    */
    static float automaticMakeUpDb (float ratio, float thresholdDb) noexcept;

    int sampleRate = 44100;
    float makeUpDb = 0.0f;
    int autoMakeUp = 0;
    SidechainHighPass* sidechain = nullptr;
    GainComputer* gainComputer = nullptr;
    EnvelopeFollower* envelope = nullptr;
    int sidechainEnabled = 0;

    /** Non-zero takes the power of ten for every sample; only to compare against the reuse of the last gain. */
    int fullPath = 0;

    // The last gain and the bits of its exponent: a pure mapping, so it never goes stale (10^0 = 1 to start).
    std::uint32_t lastExponentBits = 0;
    float lastGain = 1.0f;

private:
    void updateAutomaticMakeUp() noexcept;
};
