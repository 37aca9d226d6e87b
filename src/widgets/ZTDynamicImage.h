#pragma once

#include "widgets/ZTPixelFilter.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** An ARGB picture drawn into through a juce::Graphics and pixel by pixel through direct memory access,
    each single-pixel write passing through a replaceable filter.

    Pixels are native premultiplied ARGB (bytes blue, green, red, alpha). Direct writes follow the image's
    line stride and stay inside the picture: coordinates outside are moved to the nearest edge pixel. A
    picture of zero or negative size holds no image and every pixel operation does nothing. After drawing
    through a juce::Graphics, call refreshPixelAccess before further direct work. Message thread only.
*/
class ZTDynamicImage
{
public:
    /** Takes ownership of filter (null: a DefaultPixelFilter). The picture starts fully transparent. */
    ZTDynamicImage (int width, int height, ZTPixelFilter* filter);
    virtual ~ZTDynamicImage();

    /** Every byte of the pixels becomes 0. */
    virtual void clear();

    /** Blue, green and red bytes drop by colourStep and alpha by alphaStep (each 0..255), stopping at 0. */
    virtual void fade (int alphaStep, int colourStep);

    /** Deletes the current filter and owns the new one (null: a DefaultPixelFilter). */
    virtual void setFilter (ZTPixelFilter* newFilter);

    /** The colour that plot writes, premultiplied. */
    virtual void setColour (juce::Colour colour);
    virtual void plot (int x, int y);
    virtual void setPixel (int x, int y, juce::uint32 pixel);

    /** Acquires the read-write pixel access anew; needed after drawing through a juce::Graphics. */
    void refreshPixelAccess();

    /** The picture; an invalid image for a picture of zero size. */
    juce::Image& getImage() noexcept { return *image; }
    const juce::Image& getImage() const noexcept { return *image; }

    juce::uint32 getDrawPixel() const noexcept { return drawPixel; }
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

private:
    std::unique_ptr<ZTPixelFilter> filter;
    juce::uint32 drawPixel = 0;
    int width = 0;
    int height = 0;
    std::unique_ptr<juce::Image> image;
    std::unique_ptr<juce::Image::BitmapData> pixels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTDynamicImage)
};
