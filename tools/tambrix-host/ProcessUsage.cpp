#include "ProcessUsage.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iomanip>
#include <ostream>

#if JUCE_LINUX || JUCE_BSD
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace juce
{
// The framework's own step of its message loop (declared only inside its sources): with false it blocks until a
// message or an event of the display arrives, as a DAW's message loop waits.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Negative where unknown.
double getProcessCpuSeconds()
{
#if JUCE_LINUX || JUCE_BSD
    rusage usage {};

    if (getrusage (RUSAGE_SELF, &usage) == 0)
        return static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1.0e-6;
#endif
    return -1.0;
}

double getResidentMegabytes()
{
#if JUCE_LINUX || JUCE_BSD
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);

    if (fields.size() >= 2)
        return static_cast<double> (fields[1].getLargeIntValue()) * static_cast<double> (sysconf (_SC_PAGESIZE))
               / (1024.0 * 1024.0);
#endif
    return -1.0;
}

void printFigure (std::ostream& out, double value, int decimals)
{
    if (value < 0.0)
        out << "unknown";
    else
        out << std::fixed << std::setprecision (decimals) << value;
}
} // namespace

void stayIdleAndReport (double seconds, std::ostream& out)
{
    const auto cpuBefore = getProcessCpuSeconds();
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    // The framework's timed loop polls every millisecond, which would cost more than the plug-in itself; this
    // one sleeps until there is work, and a message at the end wakes it.
    juce::Timer::callAfterDelay (static_cast<int> (std::ceil (seconds * 1000.0)), [] {});

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);

    const auto cpuAfter = getProcessCpuSeconds();

    out << "idle: ";
    printFigure (out, seconds, 3);
    out << " s, cpu ";
    printFigure (out, cpuBefore < 0.0 || cpuAfter < 0.0 ? -1.0 : cpuAfter - cpuBefore, 3);
    out << " s, resident ";
    printFigure (out, getResidentMegabytes(), 1);
    out << " MB" << std::endl;
}
