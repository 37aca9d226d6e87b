#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>

/** Runs the message loop for seconds with nothing else to do, then prints
    "idle: S s, cpu C s, resident R MB": the CPU time this process used over the stay (user and system, every
    thread, from the process's own accounting) and its resident memory at the end. Where the platform gives
    no such figure it reads "unknown". Message thread only.
*/
void stayIdleAndReport (double seconds, std::ostream& out);
