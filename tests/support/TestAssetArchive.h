#pragma once

#include "storage/ZTStreamingUnarchiver.h"
#include "support/TestImages.h"
#include "writers/ZTArchiveWriter.h"

#include <juce_core/juce_core.h>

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
        (void) writer.addEntry (name, TestImages::toPng (TestImages::solid (width, height, colour)));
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
