/*
 * Creates folders, replaces whole files and reads regular files through direct system calls, with
 * a Windows and a POSIX branch for each step. On the writing side, a toWriteError function sorts
 * the platform's error codes into the few FileWriteError kinds. On the reading side, both
 * readRegularFile overloads go through a RegularFileReader: the malloc one opens it, checks the
 * size and reads once, and the MemoryBlock one copies that result. The reader's length stays -1
 * until the checks on the open handle have passed, and readAt refuses to work before that.
 */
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
    // A path whose attributes cannot be fetched, such as a missing one, counts as not regular.
    return attributes != INVALID_FILE_ATTRIBUTES
           && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Counts UTF-16 units without the terminating zero, not characters: a character outside the basic
// plane takes two, so 200 emoji count as 400 and break a limit of 255.
size_t getNumUtf16Units (const juce::String& text)
{
    return juce::CharPointer_UTF16::getBytesRequiredFor (text.getCharPointer())
           / sizeof (juce::CharPointer_UTF16::CharType);
}

/** True when both the system and the host's manifest allow paths beyond MAX_PATH (Windows 10 1607 on). */
bool areLongPathsEnabled()
{
    using Query = BOOLEAN (WINAPI*)();
    // Looked up at run time because older Windows versions do not export the function, and linking
    // to it would keep the program from starting there. When it is absent the answer is false, so
    // the MAX_PATH limit applies. GetModuleHandleW adds no reference, so there is nothing to
    // release.
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    // Through void*: a FARPROC is a function of another type, and the compiler warns about the direct cast.
    const auto query =
        ntdll != nullptr
            ? reinterpret_cast<Query> (reinterpret_cast<void*> (GetProcAddress (ntdll, "RtlAreLongPathsEnabled")))
            : nullptr;
    return query != nullptr && query() != 0;
}
#endif
} // namespace

namespace
{
#if JUCE_WINDOWS
// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD diskQuotaExceeded = 1295;

// Codes without a case of their own, such as the one for a temporary file that already exists, end
// as failed.
FileWriteError toWriteError (DWORD error)
{
    switch (error)
    {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case diskQuotaExceeded:
            return FileWriteError::diskFull;
        case ERROR_WRITE_PROTECT:
            return FileWriteError::readOnly;
        case ERROR_ACCESS_DENIED:
            return FileWriteError::accessDenied;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return FileWriteError::nameTooLong;
        case ERROR_DIRECTORY:
            return FileWriteError::fileInTheWay;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return FileWriteError::inUse;
        default:
            return FileWriteError::failed;
    }
}
#else
FileWriteError toWriteError (int error)
{
    switch (error)
    {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileWriteError::diskFull;
        case EROFS:
            return FileWriteError::readOnly;
        case EACCES:
        case EPERM:
            return FileWriteError::accessDenied;
        case ENAMETOOLONG:
            return FileWriteError::nameTooLong;
        // A step in the middle of the path is no folder, as when /a/b is a file and /a/b/c is to
        // be created.
        case ENOTDIR:
            return FileWriteError::fileInTheWay;
        // rename reports EISDIR when a file is to replace a folder.
        case EISDIR:
        case ENOTEMPTY:
            return FileWriteError::folderInTheWay;
        case EBUSY:
        case ETXTBSY:
            return FileWriteError::inUse;
        default:
            return FileWriteError::failed;
    }
}
#endif
} // namespace

FileWriteError createFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return FileWriteError::none;

#if JUCE_WINDOWS
    // The second isDirectory covers another thread or process that creates the same folder after
    // the first test: the call then fails, but the folder is there, which is all the caller needs.
    if (CreateDirectoryW (folder.getFullPathName().toWideCharPointer(), nullptr) || folder.isDirectory())
        return FileWriteError::none;

    const auto error = GetLastError();
    // An existing folder has already returned none, so a name that is taken here belongs to
    // something else.
    return error == ERROR_ALREADY_EXISTS ? FileWriteError::fileInTheWay : toWriteError (error);
#else
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0 || folder.isDirectory())
        return FileWriteError::none;

    const auto error = errno;
    return error == EEXIST ? FileWriteError::fileInTheWay : toWriteError (error);
#endif
}

// The variable error carries the first failure through the steps: writing, flushing and renaming
// run only while it is none, closing runs in every case, and the clean-up at the end runs only
// after a failure.
FileWriteError
writeThenReplace (const juce::File& temporary, const juce::File& target, const void* data, size_t numBytes)
{
    auto error = FileWriteError::none;
    const auto* bytes = static_cast<const char*> (data);

#if JUCE_WINDOWS
    const auto temporaryPath = temporary.getFullPathName();
    // CREATE_NEW fails when the name is taken, and the return below then skips the clean-up, so a
    // file that this call did not create is never deleted. Share mode 0 keeps other programs from
    // opening the file while it is being filled.
    const auto handle = CreateFileW (
        temporaryPath.toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return toWriteError (GetLastError());

    for (size_t done = 0; done < numBytes && error == FileWriteError::none;)
    {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB: 2.5
        // GiB takes writes of 1, 1 and 0.5 GiB if each is accepted whole.
        const auto chunk = (DWORD) juce::jmin (numBytes - done, (size_t) 1 << 30);
        DWORD written = 0;

        // A write that succeeds with no bytes must count as a failure too, or done would stand
        // still and the loop would not end.
        if (! WriteFile (handle, bytes + done, chunk, &written, nullptr) || written == 0)
            error = toWriteError (GetLastError());

        done += written;
    }

    if (error == FileWriteError::none && ! FlushFileBuffers (handle))
        error = toWriteError (GetLastError());

    // Must come before the move, because the handle was opened without sharing and would block the
    // rename. A close error is kept only if nothing failed earlier.
    if (! CloseHandle (handle) && error == FileWriteError::none)
        error = toWriteError (GetLastError());

    // A virus scanner or indexer may hold the target for a moment after it was last written.
    for (int attempt = 0; error == FileWriteError::none; ++attempt)
    {
        if (MoveFileExW (temporaryPath.toWideCharPointer(),
                         target.getFullPathName().toWideCharPointer(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;

        const auto moveError = GetLastError();

        // Attempts 0 to 4 make five tries with four pauses, so a held target delays the caller by
        // about 400 ms before the error is reported; other errors end the loop at once. Windows
        // also answers access denied when the target is a folder, hence the isDirectory test
        // before the code is translated.
        if (attempt >= 4 || (moveError != ERROR_SHARING_VIOLATION && moveError != ERROR_ACCESS_DENIED))
            error = target.isDirectory() ? FileWriteError::folderInTheWay : toWriteError (moveError);
        else
            Sleep (100);
    }

    if (error != FileWriteError::none)
        DeleteFileW (temporaryPath.toWideCharPointer());
#else
    const auto temporaryPath = temporary.getFullPathName();
    // O_EXCL makes the open fail if the name exists, even as a link, and the early return then
    // leaves that file alone. O_CLOEXEC keeps the descriptor from programs started meanwhile. The
    // process's umask may narrow the 0644 permissions.
    const auto fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);

    if (fd < 0)
        return toWriteError (errno);

    for (size_t done = 0; done < numBytes && error == FileWriteError::none;)
    {
        const auto written = ::write (fd, bytes + done, juce::jmin (numBytes - done, (size_t) 1 << 30));

        // A signal arrived before any byte was written; done is unchanged, so the same piece is
        // tried again.
        if (written < 0 && errno == EINTR)
            continue;

        // A result of 0 sets no errno, so it gets the general failure instead of a stale code.
        if (written <= 0)
            error = written < 0 ? toWriteError (errno) : FileWriteError::failed;
        else
            done += (size_t) written;
    }

    // Some file systems report a full disk only when the data reach it.
    if (error == FileWriteError::none && ::fsync (fd) != 0)
        error = toWriteError (errno);

    if (::close (fd) != 0 && error == FileWriteError::none)
        error = toWriteError (errno);

    // rename swaps the files in one step only within one file system; across two it fails, so
    // temporary has to be on the same one as target, most simply in the same folder.
    if (error == FileWriteError::none
        && ::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        error = toWriteError (errno);

    if (error != FileWriteError::none)
        (void) ::unlink (temporaryPath.toRawUTF8());
#endif

    return error;
}

bool fitsPathLimits (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto name = file.getFileName();

#if JUCE_WINDOWS
    constexpr size_t maxNameUnits = 255;
    // MAX_PATH counts the terminating zero, so the longest ordinary path has 259 units. Long-path
    // support lifts only the path limit; the limit on a single name stays.
    return getNumUtf16Units (name) <= maxNameUnits && (getNumUtf16Units (path) < MAX_PATH || areLongPathsEnabled());
#else
    // Bytes count here, not characters: an accented letter can take two. PATH_MAX includes the
    // terminating zero and NAME_MAX does not, hence < for the path and <= for the name.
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
    // stat follows links, so the target decides; a dangling link or a missing file makes it fail
    // and gives false.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

RegularFileReader::RegularFileReader (const juce::File& file)
{
    // Checked before opening: opening a FIFO waits for a writer, and a device may never end.
    if (! isRegularFile (file))
        return;

#if JUCE_WINDOWS
    // Full sharing lets other programs write, rename or delete the file while it is open here, so
    // a reader that stays open does not lock it.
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

    // Set only after the last check, so a refused file leaves the members at their defaults and
    // the destructor closes nothing twice.
    handle = opened;
    length = (juce::int64) fileSize.QuadPart;
#else
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer, and O_NOCTTY
    // keeps a terminal from becoming the process's controlling one.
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
    // Compares with the bytes left instead of adding offset and numBytes, which could overflow.
    // With length 100 and offset 90, 10 bytes pass and 20 are refused; offset 100 passes only with
    // 0 bytes.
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
        // The 64-bit position is split into two halves: 5 GiB is 0x140000000, giving Offset
        // 0x40000000 and OffsetHigh 1.
        at.Offset = (DWORD) ((unsigned long long) position & 0xffffffffu);
        at.OffsetHigh = (DWORD) ((unsigned long long) position >> 32);
        const auto chunk = (DWORD) juce::jmin (numBytes - done, (size_t) 1 << 30);
        DWORD got = 0;

        if (! ReadFile (handle, out + done, chunk, &got, &at) || got == 0)
            return false;
#else
        const auto chunk = juce::jmin (numBytes - done, (size_t) 1 << 30);
        // pread takes its own position and leaves the descriptor's alone, so the result does not
        // depend on earlier reads.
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

    // Compared in 64 bits, so a 5 GiB file is not cut to 1 GiB where size_t has 32 bits. Once this
    // passes, the cast below loses nothing.
    if (! reader.isOpen() || (unsigned long long) reader.getLength() > (unsigned long long) maxBytes)
        return nullptr;

    const auto size = (size_t) reader.getLength();
    // malloc (0) may return null, which would make an empty file look like a failure.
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

    // MemoryBlock copies the bytes, so for a moment memory holds the content twice; the malloc
    // block can be freed right after.
    auto block = std::make_unique<juce::MemoryBlock> (data, size);
    std::free (data);
    return block;
}
