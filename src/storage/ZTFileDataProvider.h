#pragma once

#include "storage/ZTUnarchiver.h"

/** Reads whole files through juce::File for ZTUnarchiver.

    Paths must be absolute (UTF-8); an empty or relative path, a folder, a missing or unreadable file and a
    file of 4 GiB or more give null. Stateless; callable from any thread.
*/
class ZTFileDataProvider final : public ZTUnarchiver::FileDataProvider
{
public:
    void* loadFile (const char* path, unsigned* size) override;
};
