/*
 * Installs benchmark content into a fresh temporary folder, builds processors on it and reads the
 * process's memory figures. The folder singleton redirects the product data folder when first
 * used, so it has to exist before a processor is constructed; makeBenchProcessor sees to that
 * order itself. Code that constructs a processor directly must call BenchProductFolder::get()
 * first.
 */
#include "BenchProduct.h"

#include "processor/ParameterTables.h"
#include "storage/ProductDataFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

#ifndef TAMBRIX_BENCH_CONTENT_DIR
#define TAMBRIX_BENCH_CONTENT_DIR ""
#endif

namespace
{
constexpr const char* archivePath = "appdata/TambrixInstrument.zta";
constexpr const char* factoryFolderName = "Factory Presets";

juce::File findContent()
{
    // A variable that is set wins over the compiled-in path, even when its value is empty.
    if (const auto* fromEnvironment = std::getenv ("TAMBRIX_BENCH_CONTENT_DIR"))
        return juce::File (fromEnvironment);

    return juce::File (TAMBRIX_BENCH_CONTENT_DIR);
}
} // namespace

BenchProductFolder& BenchProductFolder::get()
{
    static BenchProductFolder instance;
    return instance;
}

BenchProductFolder::BenchProductFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("tambrix-bench-data-", "", false))
{
    (void) folder.createDirectory();
    setProductDataFolderOverrideForTesting (folder);

    const auto content = findContent();
    const auto source = content.getChildFile (archivePath);
    archive = folder.getChildFile (archivePath);

    if (content.getFullPathName().isNotEmpty() && source.existsAsFile())
    {
        (void) archive.getParentDirectory().createDirectory();

        // The size stays 0 unless the copy succeeds, so hasArchive() is false for a missing source
        // and for a failed copy alike.
        if (source.copyFileTo (archive))
            archiveSize = archive.getSize();

        const auto presets = content.getChildFile (factoryFolderName);

        if (presets.isDirectory())
            (void) presets.copyDirectoryTo (folder.getChildFile (factoryFolderName));
    }
}

BenchProductFolder::~BenchProductFolder()
{
    // The override goes first, so that it never names a deleted folder.
    clearProductDataFolderOverrideForTesting();
    (void) folder.deleteRecursively();
}

void BenchProductFolder::warmCache() const
{
    juce::MemoryBlock bytes;
    (void) archive.loadFileAsData (bytes);
}

void ensureJuceInitialised()
{
    static juce::ScopedJuceInitialiser_GUI initialiser;
}

std::unique_ptr<TambrixAudioProcessor> makeBenchProcessor (double sampleRate, int blockSize)
{
    ensureJuceInitialised();
    (void) BenchProductFolder::get();

    auto processor = std::make_unique<TambrixAudioProcessor>();
    const auto& parameters = processor->getParameters();

    const float globals[] = { 0.5f, 0.5f, 0.5f, 0.6f, 0.6f, 0.5f, 0.6f, 0.45f, 0.55f };
    const float pad[] = { 0.8f, 0.5f, 0.57f, 0.8f, 1.0f, 1.0f, 0.3f, 0.6f, 0.4f, 0.4f, 0.4f };
    constexpr int numGlobals = (int) (sizeof (globals) / sizeof (globals[0]));
    constexpr int numPadRows = (int) (sizeof (pad) / sizeof (pad[0]));

    for (int i = 0; i < parameters.size() && i < ParameterTables::numParameters; ++i)
    {
        // Parameters past the globals repeat the pad rows: with 9 globals and 11 rows, index 9
        // takes pad[0], index 19 pad[10] and index 20 pad[0] again.
        const auto value = i < numGlobals ? globals[i] : pad[(i - numGlobals) % numPadRows];
        parameters[i]->setValue (value);
    }

    processor->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

juce::int64 getResidentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long long pages = 0, residentPages = 0;

    // The first two fields of statm are total and resident size, counted in pages, hence the
    // scaling by the page size below.
    if (! (statm >> pages >> residentPages))
        return 0;

    return (juce::int64) residentPages * (juce::int64) sysconf (_SC_PAGESIZE);
}

juce::int64 getHeapInUse()
{
    const auto info = mallinfo2();
    // Large allocations that malloc maps directly are counted in hblkhd, not uordblks, so both are
    // needed.
    return (juce::int64) (info.uordblks + info.hblkhd);
}
