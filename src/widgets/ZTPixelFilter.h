#pragma once

#include <juce_core/juce_core.h>

/** Decides how a single pixel written into a ZTDynamicImage is stored. */
class ZTPixelFilter
{
public:
    virtual ~ZTPixelFilter() = default;

    /** destination points at one premultiplied ARGB pixel inside the picture; pixel is the new value. */
    virtual void writePixel (juce::uint32* destination, juce::uint32 pixel) = 0;
};

/** Stores every pixel unchanged. */
class DefaultPixelFilter final : public ZTPixelFilter
{
public:
    void writePixel (juce::uint32* destination, juce::uint32 pixel) override { *destination = pixel; }
};
