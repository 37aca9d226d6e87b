#pragma once

#include "processor/SamplerVoice.h"

/** The voices' low and high shelves and their pan, run in SSE lanes across one to eight voices: the second of
    the voice's three block stages (SamplerVoice::renderShaped writes the frames, SamplerVoice::addToBuses takes
    them). Every lane does BiquadSection::process's operations in the same order, so the results match the
    voice's per-frame shelves to the bit.

    Frames are a voice's shaped frames, interleaved, filtered in place over [range.first, range.end); the
    sections' states go back into the voices. Audio thread only; nothing here allocates or locks.
*/
namespace ShelfBank
{
/** Two voices (second null: one voice), the left and right sections of both in the four lanes of one
    register.
*/
void filterPair (SamplerVoice& first,
                 float* firstFrames,
                 SamplerVoice* second,
                 float* secondFrames,
                 SamplerVoice::FrameRange range) noexcept;

/** 4 x numGroups (1 or 2) voices sounding over the same range: their pairs in one loop, so that their filter
    recurrences overlap.
*/
template <int numGroups>
void filterGroups (SamplerVoice* const* voices, float* const* frames, SamplerVoice::FrameRange range) noexcept;

/** 4 x numGroups (1 or 2) mono voices sounding over the same range: one low-shelf lane per voice, since a
    mono voice's two low shelves see the same input and hold the same state. Reads each voice's mono frames
    (a value per frame, as SamplerVoice::renderShaped writes them) and writes its filtered frames, interleaved,
    to its own frames.
*/
template <int numGroups>
void filterMonoGroups (SamplerVoice* const* voices,
                       const float* const* mono,
                       float* const* frames,
                       SamplerVoice::FrameRange range) noexcept;
} // namespace ShelfBank
