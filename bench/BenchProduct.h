#pragma once

#include "processor/TambrixAudioProcessor.h"

#include <juce_core/juce_core.h>

#include <memory>

/** The product content (the instrument archive and the factory presets) installed into a temporary product
    data folder, through the data folder's test seam, for as long as the process runs. The real data folder is
    never read or written.

    The content comes from the folder the content programs write at build time (the build's content/ folder),
    or from the folder named by the environment variable TAMBRIX_BENCH_CONTENT_DIR.
*/
class BenchProductFolder final
{
public:
    /** The one folder of the process, installed on first use. */
    static BenchProductFolder& get();

    ~BenchProductFolder();

    bool hasArchive() const noexcept { return archiveSize > 0; }
    juce::int64 getArchiveSize() const noexcept { return archiveSize; }
    const juce::File& getArchive() const noexcept { return archive; }

    /** Reads the installed archive once, so that a load afterwards finds it in the page cache. */
    void warmCache() const;

private:
    BenchProductFolder();

    juce::File folder, archive;
    juce::int64 archiveSize = 0;

    JUCE_DECLARE_NON_COPYABLE (BenchProductFolder)
};

/** Makes sure the framework's message manager exists; the processor's change messages need it. */
void ensureJuceInitialised();

/** A processor on the bench content, with every effect in the signal path: all pads send to the reverb and the
    dirt bus, squeeze and dirt are up, the tone bands are away from unity and the pads play at a non-integer
    rate. Prepared for sampleRate and blockSize.
*/
std::unique_ptr<TambrixAudioProcessor> makeBenchProcessor (double sampleRate, int blockSize);

/** Bytes resident in memory for this process now (from /proc/self/statm); 0 where unknown. */
juce::int64 getResidentBytes();

/** Bytes of the heap in use now (the allocator's own count, unaffected by freed memory kept for reuse). */
juce::int64 getHeapInUse();
