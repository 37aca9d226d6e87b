#pragma once

#include "effects/CompressorChannel.h"

#include <juce_core/juce_core.h>

#include <memory>

#if JUCE_INTEL
#include <xmmintrin.h>
#endif

struct ChannelDeleter
{
    void operator() (CompressorChannel* channel) const { CompressorChannel::destroy (channel); }
};

/** A channel from CompressorChannel::create, destroyed with it. */
using ChannelPtr = std::unique_ptr<CompressorChannel, ChannelDeleter>;

// MXCSR bits: results that would be subnormal become 0, subnormal operands read as 0.
constexpr unsigned int flushToZero = 0x8000;
constexpr unsigned int denormalsAreZero = 0x0040;

/** Sets the floating-point mode bits for a scope; elsewhere than x86 the default mode stays. */
struct ScopedFloatMode
{
#if JUCE_INTEL
    explicit ScopedFloatMode (unsigned int flags) : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | flags);
    }
    ~ScopedFloatMode()
    {
        _mm_setcsr (saved);
    }

    unsigned int saved;
#else
    explicit ScopedFloatMode (unsigned int) {}
#endif
};
