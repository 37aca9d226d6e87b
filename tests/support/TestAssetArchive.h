#pragma once

#include "storage/ZTArchiveWriter.h"
#include "storage/ZTStreamingUnarchiver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A small asset archive written by a test into a temporary file: solid-colour PNG pictures under the names the
    views load, opened through the streaming reader as the editor opens the real one.
*/
class TestAssetArchive final
{
public:
    /** Adds a width x height PNG filled with colour under name. */
    TestAssetArchive& addPicture (const juce::String& name, int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        image.clear (image.getBounds(), colour);

        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        writer.addEntry (name, png.getData(), png.getDataSize());
        return *this;
    }

    /** Writes the archive and opens a reader on it; the file lives as long as this object. */
    std::unique_ptr<ZTStreamingUnarchiver> open()
    {
        (void) writer.writeToFile (file.getFile());
        return std::make_unique<ZTStreamingUnarchiver> (file.getFile());
    }

    /** A reader on a file that does not exist: every picture missing, every font the default. */
    static std::unique_ptr<ZTStreamingUnarchiver> openMissing()
    {
        return std::make_unique<ZTStreamingUnarchiver> (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-archive.zta"));
    }

private:
    ZTArchiveWriter writer;
    juce::TemporaryFile file { ".zta" };
};

/** Mouse events for driving components through their own callbacks. */
namespace SyntheticMouse
{
inline juce::MouseEvent makeEvent (juce::Component& component,
                                   juce::Point<float> position,
                                   int numberOfClicks = 1,
                                   juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             modifiers,
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             &component,
                             &component,
                             now,
                             position,
                             now,
                             numberOfClicks,
                             false);
}

/** A press and a release at the same point, through the component's mouseDown and mouseUp. */
inline void click (juce::Component& component, juce::Point<float> position)
{
    component.mouseDown (makeEvent (component, position));
    component.mouseUp (makeEvent (component, position));
}
} // namespace SyntheticMouse

/** Renders component (and its children) with the software renderer at its own size. */
inline juce::Image renderComponent (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** Writes image as a PNG into the folder named by TAMBRIX_VIEW_PICTURES, for looking at a view by eye; nothing
    when the variable is not set.
*/
inline void savePictureForInspection (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("TAMBRIX_VIEW_PICTURES", {});

    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return;

    const auto file = juce::File (folder).getChildFile (fileName);
    (void) file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}
