#pragma once

#include "effects/Float4.h"

#include <juce_core/juce_core.h>

#include <cstddef>

/** An owned, 16-byte aligned array of Float4 values, freed when the buffer goes or is reallocated.

    allocate and release run at construction or prepare time, never on the audio thread; reading and writing the
    values is audio-thread safe. Not copyable.
*/
class AlignedFloat4Buffer final
{
public:
    AlignedFloat4Buffer() noexcept = default;
    ~AlignedFloat4Buffer();

    /** Replaces the contents with numValues zeroed values. False, leaving the buffer empty, when numValues is 0,
        its byte size overflows or memory runs out.
    */
    bool allocate (std::size_t numValues) noexcept;

    /** Frees the values; the buffer is empty afterwards. */
    void release() noexcept;

    /** Sets every value to zero. */
    void clear() noexcept;

    bool isEmpty() const noexcept { return values == nullptr; }
    std::size_t size() const noexcept { return numValues; }

    /** Null when empty. */
    Float4* data() noexcept { return values; }
    const Float4* data() const noexcept { return values; }

    /** Any integer index, as on a plain pointer; nothing checks it. */
    template <typename Index>
    Float4& operator[] (Index index) noexcept
    {
        return values[index];
    }

    template <typename Index>
    const Float4& operator[] (Index index) const noexcept
    {
        return values[index];
    }

private:
    Float4* values = nullptr;
    std::size_t numValues = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlignedFloat4Buffer)
};
