// Packs the editor's pictures and font into the asset archive.
// Usage: build-assets <output.zta> <picture folder> <font file>...
// Every .png in the folder and every font is stored under its file name, sorted by name. The pictures are
// stored with their rows unfiltered, which decode in well under half the time: the window decodes them as it
// opens.

#include "common/CommandLine.h"
#include "writers/PngRowFilters.h"
#include "writers/ZTArchiveWriter.h"

#include <algorithm>
#include <iostream>

int main (int argc, char** argv)
{
    const auto args = makeArgumentList (argc, argv);

    if (args.size() < 2)
    {
        std::cerr << "usage: build-assets <output.zta> <picture folder> <font file>...\n";
        return 2;
    }

    const auto output = args[0].resolveAsFile();
    const auto pictures = args[1].resolveAsFile();

    if (! pictures.isDirectory())
    {
        std::cerr << "build-assets: no folder " << pictures.getFullPathName() << "\n";
        return 1;
    }

    auto files = pictures.findChildFiles (juce::File::findFiles, false, "*.png");

    for (int i = 2; i < args.size(); ++i)
        files.add (args[i].resolveAsFile());

    // Byte order of the names, so the archive is the same on every machine.
    std::sort (files.begin(),
               files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName().compare (b.getFileName()) < 0; });

    ZTArchiveWriter writer;

    for (const auto& file : files)
    {
        juce::MemoryBlock data;

        if (! file.existsAsFile() || ! file.loadFileAsData (data) || data.getSize() == 0)
        {
            std::cerr << "build-assets: cannot read " << file.getFullPathName() << "\n";
            return 1;
        }

        if (file.hasFileExtension ("png"))
        {
            auto unfiltered = PngRowFilters::removeRowFilters (data.getData(), data.getSize());

            if (unfiltered.isEmpty())
            {
                std::cerr << "build-assets: " << file.getFullPathName() << " is not a PNG it can store\n";
                return 1;
            }

            data = std::move (unfiltered);
        }

        if (! writer.addEntry (file.getFileName(), data))
        {
            std::cerr << "build-assets: cannot store " << file.getFileName() << "\n";
            return 1;
        }
    }

    if (! output.getParentDirectory().createDirectory() || ! writer.writeToFile (output))
    {
        std::cerr << "build-assets: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "build-assets: " << writer.getNumEntries() << " entries in " << output.getFullPathName() << "\n";
    return 0;
}
