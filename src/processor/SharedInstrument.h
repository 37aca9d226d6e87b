#pragma once

#include "processor/InstrumentBuilder.h"
#include "processor/SoundBanks.h"

#include <juce_core/juce_core.h>

#include <memory>

/** An instrument archive read and built once for every processor of the process: the archive's bytes, the
    samples that play out of them, and the banks and keysets as the description fills them.

    Nothing in it changes after the build, so any number of engines on any threads may play it at once; each
    engine plays its own copy of the banks (they carry its sample picks). It is freed, archive and all, when the
    last holder lets it go.
*/
class SharedInstrument final
{
public:
    /** The instrument of the archive file, built from its description instrumentName + ".json": the one a
        living holder already has when it came from the same file (path and, where the system tells them,
        device and inode) with the same size and modification time, else one read and built now (and then
        shared). Null for an empty path (no archive installed). An archive that cannot be read, or holds no
        sample, gives an instrument without sounds that is not shared, so the next caller tries again.

        Any thread but the audio thread; it reads the file and allocates. Callers on several threads at once
        wait for one build and share it.
    */
    static std::shared_ptr<const SharedInstrument> obtain (const juce::File& archive,
                                                           const juce::String& instrumentName);

    const SoundBanks& getSounds() const noexcept { return sounds; }

    ~SharedInstrument() = default;

private:
    SharedInstrument() = default;

    // The builder holds the archive block, which the samples point into: it is destroyed after them.
    InstrumentBuilder builder { sounds };
    SoundBanks sounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedInstrument)
};
