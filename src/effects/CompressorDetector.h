#pragma once

#include "effects/EnvelopeFollower.h"
#include "effects/GainComputer.h"
#include "effects/SidechainHighPass.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

    /** process from the gain computer's reduction (dB) of the filtered sample on: the envelope and the gain. */
    float gainForReduction (float reduction) noexcept;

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

inline float CompressorDetector::process (float x) noexcept
{
    if (sidechainEnabled != 0)
        x = sidechain->process (x);

    return gainForReduction (gainComputer->computeReduction (x));
}

inline float CompressorDetector::gainForReduction (float reduction) noexcept
{
    // The envelope follows the square of the reduction: it attacks while the reduction deepens.
    float s = envelope->state;
    const float squared = reduction * reduction;
    const float c = squared > s ? envelope->attackCoefficient : envelope->releaseCoefficient;
    s = (1.0f - c) * s + squared * c;
    envelope->state = s;

    const auto smoothedDb = static_cast<float> (std::sqrt (static_cast<double> (s)));
    const float exponent = (makeUpDb - smoothedDb) / 20.0f;

    if (fullPath == 0)
    {
        // 10^0 is exactly 1; a subnormal exponent compares equal to 0 only while denormals are flushed, and
        // then it is read as 0 by the power as well.
        if (exponent == 0.0f)
            return 1.0f;

        // The same exponent as last time gives the same gain, unless that gain was subnormal, which depends on
        // whether denormals are flushed.
        std::uint32_t bits;
        std::memcpy (&bits, &exponent, sizeof (bits));

        if (bits == lastExponentBits && lastGain >= std::numeric_limits<float>::min())
            return lastGain;
    }

    std::memcpy (&lastExponentBits, &exponent, sizeof (lastExponentBits));
    lastGain = static_cast<float> (std::pow (10.0, static_cast<double> (exponent)));
    return lastGain;
}
