#include "storage/RegularFile.h"

#include <cstdlib>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
#if JUCE_WINDOWS
bool hasRegularFileAttributes (const juce::File& file)
{
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES
           && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

size_t getNumUtf16Units (const juce::String& text)
{
    return juce::CharPointer_UTF16::getBytesRequiredFor (text.getCharPointer())
           / sizeof (juce::CharPointer_UTF16::CharType);
}

/** True when both the system and the host's manifest allow paths beyond MAX_PATH (Windows 10 1607 on). */
bool areLongPathsEnabled()
{
    using Query = BOOLEAN (WINAPI*)();
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    const auto query =
        ntdll != nullptr ? reinterpret_cast<Query> (GetProcAddress (ntdll, "RtlAreLongPathsEnabled")) : nullptr;
    return query != nullptr && query() != 0;
}
#endif
} // namespace

bool fitsPathLimits (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto name = file.getFileName();

#if JUCE_WINDOWS
    constexpr size_t maxNameUnits = 255;
    return getNumUtf16Units (name) <= maxNameUnits && (getNumUtf16Units (path) < MAX_PATH || areLongPathsEnabled());
#else
    return name.getNumBytesAsUTF8() <= (size_t) NAME_MAX && path.getNumBytesAsUTF8() < (size_t) PATH_MAX;
#endif
}

bool isRegularFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

#if JUCE_WINDOWS
    return hasRegularFileAttributes (file);
#else
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

RegularFileReader::RegularFileReader (const juce::File& file)
{
    // Checked before opening: opening a FIFO waits for a writer, and a device may never end.
    if (! isRegularFile (file))
        return;

#if JUCE_WINDOWS
    const auto opened = CreateFileW (file.getFullPathName().toWideCharPointer(),
                                     GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr,
                                     OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL,
                                     nullptr);

    if (opened == INVALID_HANDLE_VALUE)
        return;

    LARGE_INTEGER fileSize {};

    // Reserved names such as CON open the console whatever folder they are in: only disk files count.
    if (GetFileType (opened) != FILE_TYPE_DISK || ! GetFileSizeEx (opened, &fileSize) || fileSize.QuadPart < 0)
    {
        CloseHandle (opened);
        return;
    }

    handle = opened;
    length = (juce::int64) fileSize.QuadPart;
#else
    const auto opened = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);

    if (opened < 0)
        return;

    struct stat info
    {
    };

    // The path may have been swapped for something else since the first check.
    if (::fstat (opened, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0)
    {
        ::close (opened);
        return;
    }

    fd = opened;
    length = (juce::int64) info.st_size;
#endif
}

RegularFileReader::~RegularFileReader()
{
#if JUCE_WINDOWS
    if (handle != nullptr)
        CloseHandle (handle);
#else
    if (fd >= 0)
        ::close (fd);
#endif
}

bool RegularFileReader::readAt (juce::int64 offset, void* dest, size_t numBytes)
{
    if (! isOpen() || offset < 0 || offset > length
        || (unsigned long long) numBytes > (unsigned long long) (length - offset))
        return false;

    auto* out = static_cast<char*> (dest);

    // One read as a rule; the loop only covers reads the system splits. A file that shrank fails.
    for (size_t done = 0; done < numBytes;)
    {
        const auto position = offset + (juce::int64) done;
#if JUCE_WINDOWS
        OVERLAPPED at {};
        at.Offset = (DWORD) ((unsigned long long) position & 0xffffffffu);
        at.OffsetHigh = (DWORD) ((unsigned long long) position >> 32);
        const auto chunk = (DWORD) juce::jmin (numBytes - done, (size_t) 1 << 30);
        DWORD got = 0;

        if (! ReadFile (handle, out + done, chunk, &got, &at) || got == 0)
            return false;
#else
        const auto chunk = juce::jmin (numBytes - done, (size_t) 1 << 30);
        const auto got = ::pread (fd, out + done, chunk, (off_t) position);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return false;
#endif
        done += (size_t) got;
    }

    return true;
}

void* readRegularFile (const juce::File& file, size_t maxBytes, size_t& numBytes)
{
    RegularFileReader reader (file);

    if (! reader.isOpen() || (unsigned long long) reader.getLength() > (unsigned long long) maxBytes)
        return nullptr;

    const auto size = (size_t) reader.getLength();
    auto* block = std::malloc (size > 0 ? size : 1);

    if (block == nullptr || ! reader.readAt (0, block, size))
    {
        std::free (block);
        return nullptr;
    }

    numBytes = size;
    return block;
}

std::unique_ptr<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    size_t size = 0;
    auto* data = readRegularFile (file, maxBytes, size);

    if (data == nullptr)
        return nullptr;

    auto block = std::make_unique<juce::MemoryBlock> (data, size);
    std::free (data);
    return block;
}
