#include "storage/ArchiveAssets.h"

juce::Image loadArchiveImage (ZTStreamingUnarchiver& archive, const char* name)
{
    int size = 0;
    const auto* data = archive.getEntry (name, size);
    juce::Image image;

    if (data != nullptr && size >= 5)
        image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));

    archive.releaseEntry (name);
    return image;
}

juce::Font loadArchiveFont (ZTStreamingUnarchiver& archive, const char* name)
{
    int size = 0;
    const auto* data = archive.getEntry (name, size);

    if (data == nullptr || size <= 0)
        return {};

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));

    // Bytes that are not a font give a typeface without a name that would draw nothing.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return juce::Font (typeface);
}
