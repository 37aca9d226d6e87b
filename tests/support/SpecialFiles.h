#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

/** POSIX-only helpers that put something other than a regular file where a data file is expected. */
namespace SpecialFiles
{
/** Makes a FIFO at file; true when it was made. */
inline bool makeFifo (const juce::File& file)
{
    (void) file.getParentDirectory().createDirectory();
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

/** Lets a reader blocked in opening or reading the FIFO at file go on: opens and closes its write end. */
inline void releaseFifoReaders (const juce::File& file)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

    if (fd >= 0)
        ::close (fd);
}

/** Runs call on a thread of its own. When it has not returned within the grace period, release (which
    must make it return) runs until it has, and the result is false: call blocked.
*/
inline bool returnsWithoutBlocking (const std::function<void()>& call, const std::function<void()>& release)
{
    std::promise<void> done;
    auto finished = done.get_future();
    std::thread worker (
        [&]
        {
            call();
            done.set_value();
        });

    const auto isInTime = finished.wait_for (std::chrono::seconds (10)) == std::future_status::ready;

    while (finished.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready)
        release();

    worker.join();
    return isInTime;
}
} // namespace SpecialFiles
