/*
 * Looks up embedded files by name and turns their bytes into images, typefaces and fonts, falling
 * back to an empty result or the default font when that fails.
 */
#include "presets/PMArtwork.h"

#include "storage/PresetManagerArt.h"

juce::Image PMArtwork::getImage (const char* fileName)
{
    int size = 0;
    const auto* data = PresetManagerArt::getFile (fileName, size);

    if (data == nullptr || size <= 0)
        return {};

    // JUCE keys this cache by the data's address, not the name.
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Typeface::Ptr PMArtwork::makeTypeface (const char* fileName)
{
    int size = 0;
    const auto* data = PresetManagerArt::getFile (fileName, size);

    if (data == nullptr || size <= 0)
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}

juce::Font PMArtwork::makeFont (const char* fileName, float height)
{
    if (auto typeface = makeTypeface (fileName))
        return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}
