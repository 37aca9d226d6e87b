#include "storage/RegularFile.h"

#include <cstdlib>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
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
#endif
} // namespace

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

void* readRegularFile (const juce::File& file, size_t maxBytes, size_t& numBytes)
{
    // Checked before opening: opening a FIFO waits for a writer, and a device may never end.
    if (! isRegularFile (file))
        return nullptr;

#if JUCE_WINDOWS
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(),
                                     GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr,
                                     OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                     nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;

    LARGE_INTEGER fileSize {};

    // Reserved names such as CON open the console whatever folder they are in: only disk files count.
    if (GetFileType (handle) != FILE_TYPE_DISK || ! GetFileSizeEx (handle, &fileSize) || fileSize.QuadPart < 0
        || (unsigned long long) fileSize.QuadPart > (unsigned long long) maxBytes)
    {
        CloseHandle (handle);
        return nullptr;
    }

    const auto size = (size_t) fileSize.QuadPart;
    auto* block = static_cast<char*> (std::malloc (size > 0 ? size : 1));
    auto isRead = block != nullptr;

    for (size_t done = 0; isRead && done < size;)
    {
        const auto chunk = (DWORD) juce::jmin (size - done, (size_t) 1 << 30);
        DWORD got = 0;
        isRead = ReadFile (handle, block + done, chunk, &got, nullptr) && got > 0;
        done += got;
    }

    CloseHandle (handle);
#else
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);

    if (fd < 0)
        return nullptr;

    struct stat info
    {
    };

    // The path may have been swapped for something else since the first check.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0
        || (unsigned long long) info.st_size > (unsigned long long) maxBytes)
    {
        ::close (fd);
        return nullptr;
    }

    const auto size = (size_t) info.st_size;
    auto* block = static_cast<char*> (std::malloc (size > 0 ? size : 1));
    auto isRead = block != nullptr;

    // One read as a rule; the loop only covers reads the system splits. A file that shrank fails.
    for (size_t done = 0; isRead && done < size;)
    {
        const auto got = ::read (fd, block + done, size - done);

        if (got < 0 && errno == EINTR)
            continue;

        isRead = got > 0;
        done += isRead ? (size_t) got : 0;
    }

    ::close (fd);
#endif

    if (! isRead)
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
