/*
 * Runs voices through a low shelf, their pan and a high shelf, with SSE lanes filtering several
 * channels at once. Coefficients and filter states are copied from the voices' sections into
 * registers, a range of frames is filtered, and the states go back when the ShelfPair objects are
 * destroyed, so the next call carries on where this one stopped. Stereo input is filtered in
 * place, two voices to a register. Mono input is read from separate buffers, and its low shelf
 * runs once per voice before the pan splits the result into two channels.
 */
#include "processor/ShelfBank.h"

#include <algorithm>

namespace
{
/** The four sections of one shelf stage for two voices: lanes (first left, first right, second left, second
    right). A missing second voice leaves lanes 2 and 3 at zero.
*/
struct SectionQuad
{
    // The braces fill the members by position, so the order here must stay that of the
    // declaration: b0, b1, b2, a1, a2, s1, s2. Only c and d may be null. With zero coefficients
    // and states, their lanes give zero output.
    static SectionQuad
    load (const BiquadSection& a, const BiquadSection& b, const BiquadSection* c, const BiquadSection* d) noexcept
    {
        const auto lanes = [&] (float BiquadSection::*field)
        { return _mm_setr_ps (a.*field, b.*field, c != nullptr ? c->*field : 0.0f, d != nullptr ? d->*field : 0.0f); };

        return { lanes (&BiquadSection::b0), lanes (&BiquadSection::b1), lanes (&BiquadSection::b2),
                 lanes (&BiquadSection::a1), lanes (&BiquadSection::a2), lanes (&BiquadSection::s1),
                 lanes (&BiquadSection::s2) };
    }

    // Writes back the two states only, as process never changes the coefficients. Must be given
    // the sections that load read, in the same order, or voices would swap filter histories.
    void store (BiquadSection& a, BiquadSection& b, BiquadSection* c, BiquadSection* d) const noexcept
    {
        alignas (16) float one[4], two[4];
        _mm_store_ps (one, s1);
        _mm_store_ps (two, s2);
        a.s1 = one[0];
        a.s2 = two[0];
        b.s1 = one[1];
        b.s2 = two[1];

        if (c != nullptr)
        {
            c->s1 = one[2];
            c->s2 = two[2];
        }

        if (d != nullptr)
        {
            d->s1 = one[3];
            d->s2 = two[3];
        }
    }

    /** BiquadSection::process in each lane, with the same operations in the same order. */
    __m128 process (__m128 x) noexcept
    {
        const auto unsnapped = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        // Clearing the sign bit gives the absolute value.
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), unsnapped);
        // An output of magnitude 1e-8 or less becomes exactly zero, and so does a NaN, for which
        // the comparison is false. The states below use this snapped value, so a silent tail
        // really ends: with x = 0, s1 = 5e-9 and s2 = 3e-9, y is 0 and the states become 3e-9 and
        // 0, then 0 and 0 a frame later. Otherwise they could linger as very small, slow denormal
        // numbers.
        const auto y = _mm_and_ps (unsnapped, _mm_cmpgt_ps (magnitude, _mm_set1_ps (1.0e-8f)));
        // Needs the previous frame's s2, so it has to come before the line that replaces s2.
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }

    __m128 b0, b1, b2, a1, a2, s1, s2;
};

/** Both shelf stages and the pan of two voices. */
struct ShelfPair
{
    // Takes a working copy of the states. Until the destructor runs, the voices' own sections are
    // out of date, so no voice may be in two live pairs: the one destroyed last would overwrite
    // the other's states.
    ShelfPair (SamplerVoice::Shelves& first, SamplerVoice::Shelves* second) noexcept
        : a (first), b (second), low (SectionQuad::load (*first.lowLeft,
                                                         *first.lowRight,
                                                         second != nullptr ? second->lowLeft : nullptr,
                                                         second != nullptr ? second->lowRight : nullptr)),
          high (SectionQuad::load (*first.highLeft,
                                   *first.highRight,
                                   second != nullptr ? second->highLeft : nullptr,
                                   second != nullptr ? second->highRight : nullptr)),
          pan (_mm_setr_ps (first.panLeft,
                            first.panRight,
                            second != nullptr ? second->panLeft : 0.0f,
                            second != nullptr ? second->panRight : 0.0f))
    {
    }

    // Puts the states back through the section pointers in a and b, so both Shelves objects have
    // to outlive the pair. Callers declare them first for that reason.
    ~ShelfPair()
    {
        low.store (*a.lowLeft, *a.lowRight, b != nullptr ? b->lowLeft : nullptr, b != nullptr ? b->lowRight : nullptr);
        high.store (
            *a.highLeft, *a.highRight, b != nullptr ? b->highLeft : nullptr, b != nullptr ? b->highRight : nullptr);
    }

    // The pan sits between the shelves, where filterMonoGroups applies it too. Moving it would
    // change the rounding, and the mono path could no longer share one low shelf between two
    // channels.
    __m128 process (__m128 x) noexcept { return high.process (_mm_mul_ps (low.process (x), pan)); }

    SamplerVoice::Shelves& a;
    SamplerVoice::Shelves* b;
    SectionQuad low, high;
    __m128 pan;
};

// Moves frame k's left and right floats as one 64-bit unit. No arithmetic is done on the double,
// so the bits stay as they are, and the buffers need no 16-byte alignment. Without a second voice
// the upper two lanes are zero.
__m128 loadPair (const float* first, const float* second, int k) noexcept
{
    const auto lower = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (first + 2 * k)));
    return second != nullptr
               ? _mm_castpd_ps (_mm_loadh_pd (_mm_castps_pd (lower), reinterpret_cast<const double*> (second + 2 * k)))
               : lower;
}

void storePair (float* first, float* second, int k, __m128 y) noexcept
{
    _mm_store_sd (reinterpret_cast<double*> (first + 2 * k), _mm_castps_pd (y));

    if (second != nullptr)
        _mm_storeh_pd (reinterpret_cast<double*> (second + 2 * k), _mm_castps_pd (y));
}

/** storePair for two voices. */
void storeBoth (float* first, float* second, int k, __m128 y) noexcept
{
    _mm_store_sd (reinterpret_cast<double*> (first + 2 * k), _mm_castps_pd (y));
    _mm_storeh_pd (reinterpret_cast<double*> (second + 2 * k), _mm_castps_pd (y));
}
} // namespace

// Both voices share one range and are filtered in place. The buffers hold interleaved stereo:
// frame k is at 2k and 2k + 1, so frame 3 is floats 6 and 7. An empty range leaves states and
// buffers as they were.
void ShelfBank::filterPair (SamplerVoice& first,
                            float* firstFrames,
                            SamplerVoice* second,
                            float* secondFrames,
                            SamplerVoice::FrameRange range) noexcept
{
    auto shelvesA = first.getShelves();
    auto shelvesB = second != nullptr ? second->getShelves() : SamplerVoice::Shelves {};
    ShelfPair pair (shelvesA, second != nullptr ? &shelvesB : nullptr);

    for (int k = range.first; k < range.end; ++k)
        storePair (firstFrames, secondFrames, k, pair.process (loadPair (firstFrames, secondFrames, k)));
}

namespace
{
/** The shelves of the first n voices. */
template <std::size_t n>
void loadShelves (SamplerVoice* const* voices, SamplerVoice::Shelves (&shelves)[n]) noexcept
{
    // n is deduced from the caller's array, so voices must hold at least that many non-null
    // pointers.
    for (std::size_t v = 0; v < n; ++v)
        shelves[v] = voices[v]->getShelves();
}
} // namespace

template <int numGroups>
void ShelfBank::filterGroups (SamplerVoice* const* voices,
                              float* const* frames,
                              SamplerVoice::FrameRange range) noexcept
{
    // Declared before the pairs, which keep references into it and use them in their destructors.
    SamplerVoice::Shelves s[(std::size_t) (4 * numGroups)];
    loadShelves (voices, s);
    static_assert (numGroups == 1 || numGroups == 2);

    // Independent recurrences side by side, so that one's latency hides another's.
    if constexpr (numGroups == 1)
    {
        ShelfPair one (s[0], &s[1]), two (s[2], &s[3]);

        for (int k = range.first; k < range.end; ++k)
        {
            const auto y1 = one.process (loadPair (frames[0], frames[1], k));
            const auto y2 = two.process (loadPair (frames[2], frames[3], k));
            storeBoth (frames[0], frames[1], k, y1);
            storeBoth (frames[2], frames[3], k, y2);
        }
    }
    else
    {
        ShelfPair one (s[0], &s[1]), two (s[2], &s[3]), three (s[4], &s[5]), four (s[6], &s[7]);

        for (int k = range.first; k < range.end; ++k)
        {
            const auto y1 = one.process (loadPair (frames[0], frames[1], k));
            const auto y2 = two.process (loadPair (frames[2], frames[3], k));
            const auto y3 = three.process (loadPair (frames[4], frames[5], k));
            const auto y4 = four.process (loadPair (frames[6], frames[7], k));
            storeBoth (frames[0], frames[1], k, y1);
            storeBoth (frames[2], frames[3], k, y2);
            storeBoth (frames[4], frames[5], k, y3);
            storeBoth (frames[6], frames[7], k, y4);
        }
    }
}

// The mono buffers must not overlap the output. For a range from 0, the first 32 output frames
// fill floats 0 to 63, which would destroy mono inputs 32 to 63 before they are gathered.
template <int numGroups>
void ShelfBank::filterMonoGroups (SamplerVoice* const* voices,
                                  const float* const* mono,
                                  float* const* frames,
                                  SamplerVoice::FrameRange range) noexcept
{
    SamplerVoice::Shelves s[(std::size_t) (4 * numGroups)];
    loadShelves (voices, s);
    static_assert (numGroups == 1 || numGroups == 2);

    // A mono voice's left and right low shelves share coefficients, state and input, so they give the same
    // output: one lane each. The pan then makes the two channels differ before the high shelves.
    const auto monoLows = [&] (int g) {
        // One lane per voice, all from left sections. The right low shelf is never read here, so
        // both sides must hold equal states on entry; shareLowStates keeps that true for the next
        // call.
        return SectionQuad::load (*s[4 * g].lowLeft, *s[4 * g + 1].lowLeft, s[4 * g + 2].lowLeft, s[4 * g + 3].lowLeft);
    };

    // The pairs store their low states when they go: both sides of each voice get the shared one.
    const auto shareLowStates = [] (const SectionQuad& low, ShelfPair& first, ShelfPair& second)
    {
        // States (p, q, r, t) become (p, p, q, q) for the first pair and (r, r, t, t) for the
        // second. The pairs' own low quads are never run here, so without this step their
        // destructors would write back the states from before the range.
        first.low.s1 = _mm_unpacklo_ps (low.s1, low.s1);
        first.low.s2 = _mm_unpacklo_ps (low.s2, low.s2);
        second.low.s1 = _mm_unpackhi_ps (low.s1, low.s1);
        second.low.s2 = _mm_unpackhi_ps (low.s2, low.s2);
    };

    const auto highs = [] (ShelfPair& first, ShelfPair& second, __m128 y, float* const* f, int k)
    {
        // Doubles each voice's low shelf output into a left and a right lane: (A, B, C, D) gives
        // (A, A, B, B) here and (C, C, D, D) below, each then scaled by its channel's pan.
        const auto y1 = first.high.process (_mm_mul_ps (_mm_unpacklo_ps (y, y), first.pan));
        const auto y2 = second.high.process (_mm_mul_ps (_mm_unpackhi_ps (y, y), second.pan));
        storeBoth (f[0], f[1], k, y1);
        storeBoth (f[2], f[3], k, y2);
    };

    // The inputs of each frame side by side, a stretch of frames at a time, so that the filter loop reads them
    // through one pointer: four frames of four voices transposed at once, the rest frame by frame.
    constexpr int stretch = 32;
    // One row per frame, one column per voice. Rows are 16 or 32 bytes long, so each group of four
    // starts on a 16-byte boundary, as the aligned loads and stores require.
    alignas (16) float x[stretch][(std::size_t) (4 * numGroups)];

    const auto gather = [&] (int from, int to)
    {
        auto k = from;

        for (; k + 4 <= to; k += 4)
        {
            for (int g = 0; g < numGroups; ++g)
            {
                const auto* const* m = mono + 4 * g;
                auto f0 = _mm_loadu_ps (m[0] + k), f1 = _mm_loadu_ps (m[1] + k), f2 = _mm_loadu_ps (m[2] + k),
                     f3 = _mm_loadu_ps (m[3] + k);
                // Before this, f0 holds four successive frames of one voice; after it, f0 holds
                // frame k of four voices.
                _MM_TRANSPOSE4_PS (f0, f1, f2, f3);
                _mm_store_ps (x[k - from] + 4 * g, f0);
                _mm_store_ps (x[k - from + 1] + 4 * g, f1);
                _mm_store_ps (x[k - from + 2] + 4 * g, f2);
                _mm_store_ps (x[k - from + 3] + 4 * g, f3);
            }
        }

        for (; k < to; ++k)
            for (int v = 0; v < 4 * numGroups; ++v)
                x[k - from][v] = mono[v][k];
    };

    if constexpr (numGroups == 1)
    {
        auto low = monoLows (0);
        ShelfPair one (s[0], &s[1]), two (s[2], &s[3]);

        for (auto from = range.first; from < range.end; from += stretch)
        {
            // The range 5 to 75 is cut into 5 to 37, 37 to 69 and 69 to 75. The last six frames
            // are gathered as one transposed block of four and two single frames.
            const auto to = std::min (from + stretch, range.end);
            gather (from, to);

            for (auto k = from; k < to; ++k)
                highs (one, two, low.process (_mm_load_ps (x[k - from])), frames, k);
        }

        // Has to follow the last frame and come before the pairs go out of scope.
        shareLowStates (low, one, two);
    }
    else
    {
        auto lowA = monoLows (0), lowB = monoLows (1);
        ShelfPair one (s[0], &s[1]), two (s[2], &s[3]), three (s[4], &s[5]), four (s[6], &s[7]);

        for (auto from = range.first; from < range.end; from += stretch)
        {
            const auto to = std::min (from + stretch, range.end);
            gather (from, to);

            for (auto k = from; k < to; ++k)
            {
                const auto yA = lowA.process (_mm_load_ps (x[k - from]));
                const auto yB = lowB.process (_mm_load_ps (x[k - from] + 4));
                highs (one, two, yA, frames, k);
                highs (three, four, yB, frames + 4, k);
            }
        }

        shareLowStates (lowA, one, two);
        shareLowStates (lowB, three, four);
    }
}

// The template bodies are in this source file, so callers elsewhere link to these instantiations.
// One and two groups are the sizes the static_asserts allow.
template void ShelfBank::filterGroups<1> (SamplerVoice* const*, float* const*, SamplerVoice::FrameRange) noexcept;
template void ShelfBank::filterGroups<2> (SamplerVoice* const*, float* const*, SamplerVoice::FrameRange) noexcept;
template void ShelfBank::filterMonoGroups<1> (SamplerVoice* const*,
                                              const float* const*,
                                              float* const*,
                                              SamplerVoice::FrameRange) noexcept;
template void ShelfBank::filterMonoGroups<2> (SamplerVoice* const*,
                                              const float* const*,
                                              float* const*,
                                              SamplerVoice::FrameRange) noexcept;
