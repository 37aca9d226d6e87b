#pragma once

#include <juce_graphics/juce_graphics.h>

/** Tiny pictures for widget and asset tests, made in code. */
namespace TestImages
{
inline juce::Image solid (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

inline juce::MemoryBlock toPng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Where a colour shows (alpha above half) in image: the bounding box of those pixels; empty when none. */
inline juce::Rectangle<int> findOpaqueArea (const juce::Image& image)
{
    int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 127)
            {
                minX = juce::jmin (minX, x);
                minY = juce::jmin (minY, y);
                maxX = juce::jmax (maxX, x);
                maxY = juce::jmax (maxY, y);
            }

    return maxX < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (minX, minY, maxX - minX + 1, maxY - minY + 1);
}

/** Where pixels close to colour lie in image (each channel within 8). */
inline juce::Rectangle<int> findColour (const juce::Image& image, juce::Colour colour)
{
    int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (std::abs (p.getRed() - colour.getRed()) <= 8 && std::abs (p.getGreen() - colour.getGreen()) <= 8
                && std::abs (p.getBlue() - colour.getBlue()) <= 8 && std::abs (p.getAlpha() - colour.getAlpha()) <= 8)
            {
                minX = juce::jmin (minX, x);
                minY = juce::jmin (minY, y);
                maxX = juce::jmax (maxX, x);
                maxY = juce::jmax (maxY, y);
            }
        }

    return maxX < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (minX, minY, maxX - minX + 1, maxY - minY + 1);
}

/** Saves image as a PNG under the system's temporary folder, for looking at a render by eye. */
inline juce::File saveForInspection (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("tambrix-renders")
                          .getChildFile (name + ".png");
    (void) file.getParentDirectory().createDirectory();
    (void) file.deleteFile();
    juce::FileOutputStream out (file);

    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);

    return file;
}
} // namespace TestImages
