/*
 * Holds an image together with a lasting read-write access to its pixels, through which clear,
 * fade and setPixel work. The access exists exactly when the image is valid, so a null pixels
 * pointer is the sign for an empty picture. plot hands the stored colour to setPixel, which leaves
 * the actual write to the filter; that is never null, because a default one replaces null.
 */
#include "widgets/ZTDynamicImage.h"

#include <cstring>

ZTDynamicImage::ZTDynamicImage (int pictureWidth, int pictureHeight, ZTPixelFilter* newFilter)
    : filter (newFilter != nullptr ? newFilter : new DefaultPixelFilter()), width (juce::jmax (0, pictureWidth)),
      height (juce::jmax (0, pictureHeight)), image (std::make_unique<juce::Image>())
{
    // The framework refuses images of zero size; such a picture stays empty.
    if (width > 0 && height > 0)
        *image = juce::Image (juce::Image::ARGB, width, height, true);
    else
        width = height = 0;

    refreshPixelAccess();
}

// The pixel access is declared after the image, so it is released first.
ZTDynamicImage::~ZTDynamicImage() = default;

void ZTDynamicImage::refreshPixelAccess()
{
    // The old access is released before the new one is acquired, so that two never overlap on the
    // same image.
    pixels.reset();

    if (image->isValid())
        pixels = std::make_unique<juce::Image::BitmapData> (*image, juce::Image::BitmapData::readWrite);
}

void ZTDynamicImage::clear()
{
    if (pixels == nullptr)
        return;

    // Cleared line by line, because a line in memory may be longer than its visible pixels.
    for (int y = 0; y < height; ++y)
        std::memset (
            pixels->getLinePointer (y), 0, static_cast<size_t> (width) * static_cast<size_t> (pixels->pixelStride));
}

void ZTDynamicImage::fade (int alphaStep, int colourStep)
{
    if (pixels == nullptr)
        return;

    // A negative step becomes 0, so fading never brightens a pixel.
    const auto alphaDrop = juce::jlimit (0, 255, alphaStep);
    const auto colourDrop = juce::jlimit (0, 255, colourStep);

    for (int y = 0; y < height; ++y)
    {
        auto* line = pixels->getLinePointer (y);

        for (int x = 0; x < width; ++x)
        {
            auto* pixel = line + x * pixels->pixelStride;

            // Premultiplied pixels need colour bytes no greater than alpha, which holds if
            // colourStep is at least alphaStep: 100 in all four bytes with an alphaStep of 10 and
            // a colourStep of 20 gives alpha 90 and colours 80.
            for (int channel = 0; channel < 4; ++channel)
            {
                // Native ARGB keeps alpha in the fourth byte.
                const auto drop = channel == 3 ? alphaDrop : colourDrop;
                pixel[channel] = static_cast<juce::uint8> (juce::jmax (0, pixel[channel] - drop));
            }
        }
    }
}

void ZTDynamicImage::setFilter (ZTPixelFilter* newFilter)
{
    // newFilter must not be the filter already held, since reset would delete it and keep the
    // pointer.
    filter.reset (newFilter != nullptr ? newFilter : new DefaultPixelFilter());
}

void ZTDynamicImage::setColour (juce::Colour colour)
{
    const auto alpha = colour.getFloatAlpha();
    // getARGB does not premultiply, so it is done here: 0x80ff0000 (half-transparent red) is
    // stored as 0x80800000.
    drawPixel = juce::Colour::fromFloatRGBA (colour.getRed() * alpha / 255.0f,
                                             colour.getGreen() * alpha / 255.0f,
                                             colour.getBlue() * alpha / 255.0f,
                                             alpha)
                    .getARGB();
}

void ZTDynamicImage::plot (int x, int y)
{
    setPixel (x, y, drawPixel);
}

void ZTDynamicImage::setPixel (int x, int y, juce::uint32 pixel)
{
    if (pixels == nullptr)
        return;

    // In a picture 100 wide, x = 120 writes column 99 and x = -3 column 0. The null check has to
    // come first, as a width of 0 would make the upper limit -1.
    auto* destination = pixels->getPixelPointer (juce::jlimit (0, width - 1, x), juce::jlimit (0, height - 1, y));
    filter->writePixel (reinterpret_cast<juce::uint32*> (destination), pixel);
}
