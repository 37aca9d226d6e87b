#pragma once

#include "storage/RegularFile.h"
#include "storage/ZTArchiveTable.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

/** Reads an archive (the layout ZTUnarchiver reads) entry by entry: the constructor keeps the file open
    and reads only its table; each entry is read from the file when first asked for and cached until
    released.

    The archive is outside input. The table is read only when 32 + 72N bytes fit the file, and an entry
    whose offset or size is negative (as signed 32-bit numbers), whose bytes run past the end of the file or
    that is larger than maxEntrySize is absent, while the others still load. Anything at the path that is not
    a regular file after following links (a folder, a FIFO, a device, or one swapped in while it opens) leaves
    the reader not open, without blocking on it.

    Beside the entries it keeps the pictures decoded from them (loadArchiveImage) and the fonts made from them
    (loadArchiveFont), so that each is made once for the reader's life and every view shares it: the pixels of
    a picture, the typeface (and so the rendered glyphs) of a font.

    Message thread only: the caches and the file reader have no lock.
*/
class ZTStreamingUnarchiver final
{
public:
    /** The largest entry read: every picture and font of the editor is far smaller, and a forged size must
        not have the reader allocate and read gigabytes.
    */
    static constexpr int maxEntrySize = 16 * 1024 * 1024;

    /** Opens archive and reads its table; a missing, unreadable or malformed archive leaves the reader not
        open for its whole life.
    */
    explicit ZTStreamingUnarchiver (const juce::File& archive);

    /** Frees every cached block and closes the file. */
    ~ZTStreamingUnarchiver();

    /** The bytes of the first readable entry named name, with size set to their number. The block is
        owned by the reader and stays valid until releaseEntry (name) or the reader's destruction; a second
        call for the same name returns the same block. Null with size 0 when the reader is not open, no
        readable entry has that name or the entry cannot be read whole.
    */
    const uint8_t* getEntry (const char* name, int& size);

    /** Frees the cached block of name and forgets it; nothing when name is not cached. Invalidates the
        pointer that getEntry returned for it.
    */
    void releaseEntry (const char* name);

    /** The picture kept under name (an invalid image when its entry was missing or did not decode), or
        nothing when none was kept under that name. Shares the kept picture's pixels.
    */
    std::optional<juce::Image> findImage (const juce::String& name) const;

    /** Keeps image as the picture of name for the reader's life; the pixels are shared, not copied. */
    void keepImage (const juce::String& name, const juce::Image& image);

    bool isArchiveOpen() const noexcept { return isOpen; }
    int getNumCachedEntries() const noexcept { return cache.size(); }

    /** The font kept under name, or nothing when none was; the font shares the kept one's typeface. */
    std::optional<juce::Font> findFont (const juce::String& name) const;

    /** Keeps font as the font of name for the reader's life. */
    void keepFont (const juce::String& name, const juce::Font& font);

    /** How many pictures were kept: with loadArchiveImage, how many were decoded. */
    int getNumKeptImages() const noexcept { return numKeptImages; }

private:
    struct CachedEntry
    {
        uint8_t* data = nullptr;
        int size = 0;
    };

    bool readTable (const juce::File& archive);
    void closeArchive() noexcept;

    bool isOpen = false;
    juce::HashMap<juce::String, CachedEntry> cache { 101 };
    std::unique_ptr<RegularFileReader> file;
    juce::HeapBlock<uint8_t> table;
    ZTArchiveTable tableView;
    juce::int64 fileLength = 0;
    juce::HashMap<juce::String, juce::Image> images { 101 };
    juce::HashMap<juce::String, juce::Font> fonts { 5 };
    int numKeptImages = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTStreamingUnarchiver)
};
