#pragma once

#include <juce_core/juce_core.h>

/** Rewrites PNG files so that every row of the picture is stored unfiltered.

    Encoders pick a prediction filter per row (often Paeth) to compress a little better; undoing it is most of
    a decoder's work, so a picture stored without filters decodes in well under half the time, and for drawn
    artwork it is often no larger. The pixels are the same bytes: the rows are unfiltered and deflated again,
    and every other chunk (header, text, palette, end) is copied as it stands.

    For the content tools and tests; any thread; allocates.
*/
namespace PngRowFilters
{
/** The PNG at png with its rows unfiltered and deflated at the strongest level, or an empty block when it is
    not a PNG this can rewrite: a damaged or truncated file, an interlaced picture, a filter type or a size that
    does not add up, or a picture beyond maxSide in either direction.
*/
juce::MemoryBlock removeRowFilters (const void* png, size_t numBytes);

/** The filter type byte of each row of the PNG's picture, in row order; empty when removeRowFilters could not
    read it.
*/
juce::Array<int> getRowFilterTypes (const void* png, size_t numBytes);

constexpr juce::uint32 maxSide = 16384;
} // namespace PngRowFilters
