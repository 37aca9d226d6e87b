#pragma once

/** The eleven settings of one pad, each the 0..1 value of its parameter, in parameter row order. */
struct PadSettings
{
    float gain = 0.0f;
    float pan = 0.5f;
    float pitch = 0.5f;
    float transient = 1.0f;
    float decay = 1.0f;
    float velocityRange = 1.0f;
    float velocityGainCurve = 0.0f;
    float lowShelfGain = 0.5f;
    float highShelfGain = 0.5f;
    float reverbSendGain = 0.0f;
    float dirtMix = 0.0f;
};

/** Everything SamplerEngine::noteOn takes for one voice start. */
struct NoteOnArguments
{
    int sound = 0;
    int sampleOffset = 0;
    int velocityIndex = 1;
    float pan = 0.5f;
    float gain = 0.0f;
    float reverbSend = 0.0f;
    float dirtMix = 0.0f;
    float pitch = 1.0f;
    float transient = 1.0f;
    float decay = 1.0f;
    float lowShelfGain = 1.0f;
    float highShelfGain = 1.0f;
};

/** Turns a pad hit (MIDI velocity 1..127 at sampleOffset within the block, on the pad's sound) into the engine's
    note-on: gain = (velocity / 127)^(curve * 3.9 + 0.1) * Gain, velocity index = trunc ((velocity - 1) * Range
    + 1), shelf gains exp ((24 v - 12) * 0.115129255) for -12..+12 dB, reverb send 2 * Send, pitch + 0.5.
    Pure; audio thread.
*/
NoteOnArguments makePadNoteOn (int sound, int velocity, int sampleOffset, const PadSettings& pad) noexcept;
