#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** True when file names a regular file once symbolic links are followed: not a folder, FIFO, socket or
    device. Never opens the file. Any thread but the audio thread.
*/
bool isRegularFile (const juce::File& file);

/** True when the platform's limits on names and paths let a file be created at file's path: on Windows a name
    of at most 255 UTF-16 units and, unless the process may use long paths, a whole path shorter than MAX_PATH
    (260); elsewhere a name of at most NAME_MAX bytes of UTF-8 and a path shorter than PATH_MAX. Looks at the
    path only, never at the disk. Any thread but the audio thread.
*/
bool fitsPathLimits (const juce::File& file);

/** Why writing a file failed, as far as the platform says. */
enum class FileWriteError
{
    none,
    /** No room: the disk, the user's quota or the largest file allowed is full. */
    diskFull,
    /** The disk or share is mounted read-only or write-protected. */
    readOnly,
    /** The user may not write there. */
    accessDenied,
    /** A name or the whole path is longer than the platform allows. */
    nameTooLong,
    /** A file stands where a folder of the path should be. */
    fileInTheWay,
    /** A folder stands where the file should be. */
    folderInTheWay,
    /** Another program holds the file. */
    inUse,
    /** Anything else. */
    failed
};

/** Creates the folder, whose parent must exist; none when it exists as a folder afterwards. Any thread but
    the audio thread.
*/
FileWriteError createFolder (const juce::File& folder);

/** Writes numBytes from data to temporary, a new file (it must not exist yet), forces them to the disk, then
    renames temporary over target in one step, so target holds either its old content or all of data. On
    any failure temporary is removed and target is left as it was. Any thread but the audio thread.
*/
FileWriteError
writeThenReplace (const juce::File& temporary, const juce::File& target, const void* data, size_t numBytes);

/** An open handle on a regular file, for reading pieces of it at given offsets. The kind of file is checked
    before it is opened and again on the open handle, and the open never waits: a folder, FIFO, socket or
    device (or one swapped in between) leaves the reader not open. Not thread safe; any thread but the
    audio thread.
*/
class RegularFileReader final
{
public:
    explicit RegularFileReader (const juce::File& file);
    ~RegularFileReader();

    bool isOpen() const noexcept { return length >= 0; }

    /** The file's size when it was opened; -1 when not open. */
    juce::int64 getLength() const noexcept { return length; }

    /** Reads exactly numBytes from offset into dest; false (dest's content unspecified) when not open, when
        the range runs outside [0, getLength()] or the file cannot give them all.
    */
    bool readAt (juce::int64 offset, void* dest, size_t numBytes);

private:
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int fd = -1;
#endif
    juce::int64 length = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegularFileReader)
};

/** The whole content of the regular file at file, in a block from std::malloc that the caller releases
    with std::free, its size written to numBytes; null (numBytes untouched) when file is not a regular file
    after following links, cannot be opened, is larger than maxBytes or cannot be read whole.

    The kind of file is checked before it is opened and again on the open handle, the open never waits (a
    FIFO or device swapped in between is refused, not read), and at most the size the open file had is
    read. An empty file gives a one-byte block and numBytes 0. Any thread but the audio thread.
*/
void* readRegularFile (const juce::File& file, size_t maxBytes, size_t& numBytes);

/** As above, in a juce::MemoryBlock owned by the caller; null when the file is refused. */
std::unique_ptr<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);
