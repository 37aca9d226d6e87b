#include "storage/RegularFileCheck.h"

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

bool isRegularFileAfterLinks (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

#if JUCE_WINDOWS
    // Windows has no FIFOs in the file system; a file that exists and is no folder is regular.
    return file.existsAsFile();
#else
    struct stat info
    {
    };

    // stat, not lstat: a link to a regular file is fine, a link to a FIFO is not.
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return S_ISREG (info.st_mode);
#endif
}
