/*
 * Maps a hit's velocity and one pad's 0..1 settings to the linear gains, pitch factor and velocity
 * index of a note-on.
 */
#include "processor/PadTrigger.h"

#include <cmath>

NoteOnArguments makePadNoteOn (int sound, int velocity, int sampleOffset, const PadSettings& pad) noexcept
{
    NoteOnArguments note;
    note.sound = sound;
    note.sampleOffset = sampleOffset;
    // With a range of 0.5, velocity 127 gives 126 * 0.5 + 1 = 64, while velocity 1 gives 1 at any
    // range.
    note.velocityIndex = (int) ((float) (velocity - 1) * pad.velocityRange + 1.0f);
    note.pan = pad.pan;
    note.gain = std::pow ((float) velocity / 127.0f, pad.velocityGainCurve * 3.9f + 0.1f) * pad.gain;
    note.reverbSend = 2.0f * pad.reverbSendGain;
    note.dirtMix = pad.dirtMix;
    note.pitch = pad.pitch + 0.5f;
    note.transient = pad.transient;
    note.decay = pad.decay;
    note.lowShelfGain = std::exp ((24.0f * pad.lowShelfGain - 12.0f) * 0.115129255f);
    note.highShelfGain = std::exp ((24.0f * pad.highShelfGain - 12.0f) * 0.115129255f);
    return note;
}
