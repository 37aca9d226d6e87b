#pragma once

#include "storage/ZTUnarchiver.h"

/** Reads whole files for ZTUnarchiver through the operating system (readRegularFile).

    Paths must be absolute (UTF-8); an empty or relative path, anything that is not a regular file after
    following links (a FIFO or device is refused without blocking), a missing or unreadable file and a file of
    4 GiB or more give null. Stateless; callable from any thread but the audio thread.
*/
class ZTFileDataProvider final : public ZTUnarchiver::FileDataProvider
{
public:
    void* loadFile (const char* path, unsigned* size) override;
};
