#include "processor/SharedInstrument.h"

#include <algorithm>
#include <mutex>
#include <vector>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
/** What tells one version of an archive file from another. */
struct FileIdentity
{
    juce::String path;
    juce::int64 size = -1;
    juce::int64 modificationTime = 0; // nanoseconds where the system has them
    juce::uint64 device = 0, inode = 0;

    bool operator== (const FileIdentity& other) const
    {
        return size == other.size && modificationTime == other.modificationTime && device == other.device
               && inode == other.inode && path == other.path;
    }
};

/** The identity of the file at archive now; size -1 when there is nothing there. */
FileIdentity identify (const juce::File& archive)
{
    FileIdentity identity;
    identity.path = archive.getFullPathName();

#if JUCE_WINDOWS
    if (archive.existsAsFile())
    {
        identity.size = archive.getSize();
        identity.modificationTime = archive.getLastModificationTime().toMilliseconds();
    }
#else
    // The framework's file times are whole seconds here: a file rewritten within a second would pass as the same.
    struct stat info
    {
    };

    if (::stat (identity.path.toRawUTF8(), &info) == 0)
    {
        identity.size = (juce::int64) info.st_size;
        identity.modificationTime = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
        identity.device = (juce::uint64) info.st_dev;
        identity.inode = (juce::uint64) info.st_ino;
    }
#endif

    return identity;
}

struct Registry
{
    struct Entry
    {
        FileIdentity identity;
        juce::String instrumentName;
        std::weak_ptr<const SharedInstrument> instrument;
    };

    std::mutex lock;
    std::vector<Entry> entries;
};

Registry& getRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace

std::shared_ptr<const SharedInstrument> SharedInstrument::obtain (const juce::File& archive,
                                                                  const juce::String& instrumentName)
{
    if (archive.getFullPathName().isEmpty())
        return nullptr;

    auto& registry = getRegistry();

    // Held through the build: a second caller for the same archive waits and then shares the first one's.
    const std::lock_guard<std::mutex> hold (registry.lock);
    const auto before = identify (archive);

    auto& entries = registry.entries;
    entries.erase (std::remove_if (entries.begin(),
                                   entries.end(),
                                   [] (const Registry::Entry& entry) { return entry.instrument.expired(); }),
                   entries.end());

    for (const auto& entry : entries)
        if (entry.identity == before && entry.instrumentName == instrumentName)
            if (auto instrument = entry.instrument.lock())
                return instrument;

    // Not make_shared: the registry's weak reference would keep the whole object's memory.
    std::shared_ptr<SharedInstrument> instrument (new SharedInstrument());
    instrument->builder.build (archive.getFullPathName(), instrumentName);

    // A file that changed while it was read may be a mixture of two versions: it is used, but not shared.
    if (! instrument->builder.getLoadedSamples().empty() && identify (archive) == before)
        entries.push_back ({ before, instrumentName, instrument });

    return instrument;
}
