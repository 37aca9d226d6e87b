/*
 * Mirrors the preset folders as a list of banks, tracks one current preset and turns preset files
 * into plain state blocks and back. rescan() builds the list and scanBank() refills one bank from
 * disk, as after a save or a delete. A bank's index and a preset's item are their positions in
 * these lists, so a scan can renumber presets, and the current preset is then found again by its
 * path. Loading runs from readPresetFile() through extractPayload() to findPayload(), which judges
 * the header that addPresetHeader() writes. Methods call one another while holding the lock, which
 * works because a JUCE CriticalSection can be entered again by the thread that owns it.
 */
#include "presets/PresetLibrary.h"

#include "storage/ProductDataFolder.h"

#include <cstring>

namespace
{
// Built byte by byte, so the result depends neither on the machine's byte order nor on alignment:
// 10 02 00 00 in hex gives 0x210, or 528. Each byte is widened before its shift, since a plain
// byte would become a signed int and could shift into the sign bit.
uint32_t readLittleEndian32 (const uint8_t* bytes) noexcept
{
    return static_cast<uint32_t> (bytes[0]) | (static_cast<uint32_t> (bytes[1]) << 8)
           | (static_cast<uint32_t> (bytes[2]) << 16) | (static_cast<uint32_t> (bytes[3]) << 24);
}

// The exact reverse of readLittleEndian32: 0x210 is stored as 10 02 00 00.
void writeLittleEndian32 (uint8_t* destination, uint32_t value) noexcept
{
    destination[0] = static_cast<uint8_t> (value);
    destination[1] = static_cast<uint8_t> (value >> 8);
    destination[2] = static_cast<uint8_t> (value >> 16);
    destination[3] = static_cast<uint8_t> (value >> 24);
}

/** The header test: true when the n bytes are a preset file; the payload is then bytes payloadStart to n - 1. */
bool findPayload (const uint8_t* bytes, size_t n, size_t& payloadStart) noexcept
{
    // Fewer than four bytes could not even hold the first word read below.
    if (bytes == nullptr || n < 4 || n > static_cast<size_t> (PresetLibrary::maxPresetFileSize))
        return false;

    // A file without the magic word has no header to check, so its exact size is the one test
    // left, and the whole file is then payload.
    if (readLittleEndian32 (bytes) != PresetLibrary::presetMagic)
    {
        payloadStart = 0;
        return n == static_cast<size_t> (PresetLibrary::legacyPresetSize);
    }

    // The version word is written but never tested: the state reader clamps and sanitises whatever it reads,
    // so refusing a version would only make a user's files vanish.
    if (n <= static_cast<size_t> (PresetLibrary::headerSize)
        || readLittleEndian32 (bytes + 4) != PresetLibrary::presetPluginCode || readLittleEndian32 (bytes + 12) != n)
        return false;

    // The length word matched the real size, so a file cut short or with bytes added has already
    // been refused, as has a header with nothing after it.
    payloadStart = static_cast<size_t> (PresetLibrary::headerSize);
    return true;
}

/** True when Windows maps name to a device whatever folder it is in: CON, PRN, AUX, NUL, COM1-9 or LPT1-9
    (and their superscript-numbered forms), ignoring case and spaces at the end, with or without an extension.
*/
bool isReservedWindowsName (const juce::String& name)
{
    // Cut at the first dot, not the last: "con.old.txt" and "Con .txt" both come down to CON.
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;

    // COM10 has five characters and is an ordinary name, so it leaves here.
    if (stem.length() != 4 || ! (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return false;

    const auto number = stem[3];
    return (number >= '1' && number <= '9') || number == 0xb9 || number == 0xb2 || number == 0xb3;
}

juce::String getPresetFileName (const juce::String& name)
{
    return name + "." + PresetLibrary::fileExtension;
}
} // namespace

// Gives a list row its text, falling back when makeDisplayName() leaves nothing. A factory file
// named "A_" plus its extension loses the prefix and then the extension, so its stem "A_" is shown
// instead.
juce::String PresetLibrary::makeShownName (const juce::String& fileName, bool keepPrefix)
{
    const auto name = makeDisplayName (fileName, keepPrefix);

    if (name.isNotEmpty())
        return name;

    // "...", or a factory prefix alone, would be a blank row nobody could pick out.
    const auto stem = fileName.upToLastOccurrenceOf (".", false, false);
    // A name that is nothing but an extension has an empty stem too, and is shown whole.
    return stem.isNotEmpty() ? stem : fileName;
}

PresetLibrary::PresetLibrary()
{
    rescan();
}

// Rebuilds the list from nothing, the factory banks first and the user bank last. The user bank is
// added even when its folder or the factory folder is not found, so the list holds at least one
// bank afterwards. The selection is dropped and must be made again by the caller.
void PresetLibrary::rescan()
{
    const juce::ScopedLock scopedLock (lock);

    banks.clear();
    currentPreset.valid = false;
    currentPreset.name = "missing preset";

    juce::File factoryFolder;

    if (locator.findFactoryChild (factoryFolderName, factoryFolder))
    {
        const auto folders = ProductFolderLocator::listFolder (factoryFolder, juce::File::findDirectories, "*");

        for (int i = 0; i < folders.size(); ++i)
        {
            PresetBank bank;
            bank.writable = false;
            bank.folderName = juce::File (folders[i]).getFileName();
            bank.displayName = makeDisplayName (bank.folderName, false);
            bank.index = i;
            // The bank must be in the list before scanBank() runs, which looks it up by index and
            // fills the stored copy, not this local one.
            banks.add (bank);
            scanBank (i);
        }
    }

    PresetBank userBank;
    userBank.writable = true;
    userBank.displayName = userFolderName;
    userBank.folderName = userFolderName;
    userBank.index = banks.size();
    banks.add (userBank);
    scanBank (userBank.index);
}

// Replaces one bank's records with what its folder holds now. Item numbers from before the call
// may then mean other presets.
bool PresetLibrary::scanBank (int bankIndex)
{
    const juce::ScopedLock scopedLock (lock);

    if (! juce::isPositiveAndBelow (bankIndex, banks.size()))
        return false;

    auto& bank = banks.getReference (bankIndex);
    juce::File folder;

    const auto isFound =
        bank.writable ? locator.findUserChild (bank.folderName, folder)
                      : locator.findFactoryChild (juce::String (factoryFolderName) + "/" + bank.folderName, folder);

    // Returns before the records are cleared, so a folder that is not found leaves the bank's list
    // and the current preset as they were.
    if (! isFound)
        return false;

    bank.presets.clear();

    // Only the user bank is written to, so only it can hold what a killed save left behind.
    if (bank.writable)
        ProductFolderLocator::removeStaleTemporaryFiles (folder, juce::String ("*.") + fileExtension);

    // The extension is matched ignoring case, as on the target platform's file system.
    const auto files =
        ProductFolderLocator::listFolder (folder, juce::File::findFiles, juce::String ("*.") + fileExtension);

    for (const auto& path : files)
    {
        // This reads the file's contents, not just its name. A refused file takes no item number,
        // so item stays equal to the record's position in the array.
        if (! isValidPresetFile (path))
            continue;

        const juce::File file (path);
        const auto name = makeShownName (file.getFileName(), bank.writable);

        PresetRecord record;
        record.valid = true;
        record.name = name;
        record.item = bank.presets.size();
        record.bank = bankIndex;
        record.bankWritable = bank.writable;
        record.path = path;
        bank.presets.add (record);
    }

    // Not entered during rescan(), which has already cleared the valid flag. After a single bank
    // is scanned, this copies the new record and with it the new item number.
    if (currentPreset.valid && currentPreset.bank == bankIndex)
    {
        // A current preset whose file went away must not keep pointing at a stale index or path. It is found
        // again by its file, not its shown name: "Take1.2" and "Take12" are both shown as Take12.
        currentPreset.valid = false;
        const juce::File currentFile (currentPreset.path);

        for (const auto& record : bank.presets)
        {
            if (juce::File (record.path) == currentFile)
            {
                currentPreset = record;
                break;
            }
        }
    }

    return true;
}

// Strips the part up to the first underscore unless keepPrefix is set, then the extension. As a
// factory file, "01_Warm_Pad" with its extension becomes "Warm_Pad"; as a user file it stays
// "01_Warm_Pad". Factory bank folders pass through here as well, so "01_Bass" is shown as "Bass".
juce::String PresetLibrary::makeDisplayName (const juce::String& name, bool keepPrefix)
{
    juce::String s;

    if (keepPrefix)
    {
        s = name;
    }
    else
    {
        juce::StringArray pieces;
        pieces.addTokens (name, "_", "");

        // No underscore means there is no prefix to remove, and a fixed text stands in for the
        // name.
        if (pieces.size() < 2)
            return "Unknown name";

        pieces.remove (0);
        s = pieces.joinIntoString ("_");
    }

    juce::StringArray pieces;
    pieces.addTokens (s, ".", "");

    if (pieces.size() < 2)
        return s;

    // The piece after the last dot goes as the extension and the rest are joined without their
    // dots, so different file names can give the same shown name. Code that must identify a file
    // therefore compares paths.
    pieces.remove (pieces.size() - 1);
    return pieces.joinIntoString ("");
}

// Returns a copy made under the lock, so the caller can walk it without holding the lock; a later
// scan does not show up in it.
juce::Array<PresetBank> PresetLibrary::getBanks() const
{
    const juce::ScopedLock scopedLock (lock);
    return banks;
}

int PresetLibrary::getNumBanks() const
{
    const juce::ScopedLock scopedLock (lock);
    return banks.size();
}

juce::String PresetLibrary::getBankDisplayName (int bank) const
{
    const juce::ScopedLock scopedLock (lock);
    return juce::isPositiveAndBelow (bank, banks.size()) ? banks.getReference (bank).displayName : juce::String();
}

PresetRecord PresetLibrary::getCurrentPreset() const
{
    const juce::ScopedLock scopedLock (lock);
    return currentPreset;
}

// Moves the selection without reading the file. A bad index leaves the previous selection in
// place.
bool PresetLibrary::selectPreset (int bank, int item)
{
    const juce::ScopedLock scopedLock (lock);

    if (! isValidPresetIndex (bank, item))
        return false;

    currentPreset = banks.getReference (bank).presets.getReference (item);
    return true;
}

// Matches both names exactly, including case, and takes the first hit. Banks that share a display
// name are searched in turn.
bool PresetLibrary::selectPresetByName (const juce::String& bankName, const juce::String& presetName)
{
    const juce::ScopedLock scopedLock (lock);

    for (const auto& bank : banks)
    {
        if (bank.displayName != bankName)
            continue;

        for (const auto& record : bank.presets)
        {
            if (record.name == presetName)
            {
                currentPreset = record;
                return true;
            }
        }
    }

    // A miss still keeps the wanted name for display, while the cleared flag stops stepping from a
    // position that no longer applies.
    currentPreset.valid = false;
    currentPreset.name = presetName;
    return false;
}

// Finds a preset from the hashes of its bank's shown name and its own, so changing how names are
// shown would stop stored hashes from matching. The first match wins when names or hashes
// coincide.
bool PresetLibrary::selectPresetByHashes (int bankHash, int presetHash)
{
    const juce::ScopedLock scopedLock (lock);

    for (const auto& bank : banks)
    {
        if (bank.displayName.hashCode() != bankHash)
            continue;

        for (const auto& record : bank.presets)
            if (record.name.hashCode() == presetHash)
                return selectPreset (record.bank, record.item);
    }

    // Unlike a miss by name, this leaves the current preset untouched.
    return false;
}

void PresetLibrary::invalidateCurrentPreset()
{
    const juce::ScopedLock scopedLock (lock);
    currentPreset.valid = false;
}

// Ignores case, unlike selectPresetByName(), and does not change the selection. No match, or a
// bank out of range, gives a default record.
PresetRecord PresetLibrary::findPresetByName (const juce::String& name, int bank) const
{
    const juce::ScopedLock scopedLock (lock);

    if (juce::isPositiveAndBelow (bank, banks.size()))
        for (const auto& record : banks.getReference (bank).presets)
            if (record.name.compareIgnoreCase (name) == 0)
                return record;

    return {};
}

juce::String PresetLibrary::getPresetName (int bank, int item) const
{
    const juce::ScopedLock scopedLock (lock);
    return isValidPresetIndex (bank, item) ? banks.getReference (bank).presets.getReference (item).name
                                           : juce::String();
}

bool PresetLibrary::isValidPresetIndex (int bank, int item) const
{
    const juce::ScopedLock scopedLock (lock);
    return juce::isPositiveAndBelow (bank, banks.size())
           && juce::isPositiveAndBelow (item, banks.getReference (bank).presets.size());
}

int PresetLibrary::getFirstWritableBankIndex() const
{
    const juce::ScopedLock scopedLock (lock);

    for (int i = 0; i < banks.size(); ++i)
        if (banks.getReference (i).writable)
            return i;

    return -1;
}

// Answers for findNextPreset() and must agree with it about the end of the list. The last item of
// the last bank has no successor, nor has the last item of the bank before it when the last bank
// is empty.
bool PresetLibrary::hasNextPreset() const
{
    const juce::ScopedLock scopedLock (lock);

    if (! currentPreset.valid || ! isValidPresetIndex (currentPreset.bank, currentPreset.item))
        return false;

    const auto lastBank = banks.size() - 1;
    const auto numInLastBank = banks.getReference (lastBank).presets.size();

    if (currentPreset.bank >= lastBank && currentPreset.item >= numInLastBank - 1)
        return false;

    if (banks.size() == currentPreset.bank + 2
        && currentPreset.item >= banks.getReference (currentPreset.bank).presets.size() - 1)
        return numInLastBank > 0;

    // An empty bank further up is not noticed here. With banks of 2, 0 and 4 presets, the last
    // item of the first bank gives true, and findNextPreset() then returns the current preset.
    return true;
}

PresetRecord PresetLibrary::makeErrorRecord()
{
    PresetRecord record;
    record.name = "error";
    return record;
}

PresetRecord PresetLibrary::findNextPreset() const
{
    const juce::ScopedLock scopedLock (lock);

    if (! hasNextPreset())
        return makeErrorRecord();

    const auto bank = currentPreset.bank;
    const auto item = currentPreset.item;
    const auto isLastOfBank = item + 1 == banks.getReference (bank).presets.size();
    const auto nextBank = isLastOfBank ? bank + 1 : bank;
    const auto nextItem = isLastOfBank ? 0 : item + 1;

    // An empty next bank is not looked past: the step stays put.
    return isValidPresetIndex (nextBank, nextItem) ? banks.getReference (nextBank).presets.getReference (nextItem)
                                                   : currentPreset;
}

// Steps back within the bank, or from item 0 to the last item of the bank before: from bank 1,
// item 0, with three presets in bank 0, it gives bank 0, item 2.
PresetRecord PresetLibrary::findPreviousPreset() const
{
    const juce::ScopedLock scopedLock (lock);

    if (! currentPreset.valid || ! isValidPresetIndex (currentPreset.bank, currentPreset.item)
        || (currentPreset.bank <= 0 && currentPreset.item <= 0))
        return makeErrorRecord();

    const auto bank = currentPreset.bank;
    const auto item = currentPreset.item;
    const auto previousBank = item != 0 ? bank : bank - 1;
    // Item 0 of bank 0 was turned away above, so bank - 1 is a valid index here. An empty previous
    // bank makes this -1, which fails the index check below and returns the current preset.
    const auto previousItem = item != 0 ? item - 1 : banks.getReference (bank - 1).presets.size() - 1;

    return isValidPresetIndex (previousBank, previousItem)
               ? banks.getReference (previousBank).presets.getReference (previousItem)
               : currentPreset;
}

// One lock spans the search and the assignment, so a scan on another thread cannot renumber the
// presets in between. Without a next preset the error record is returned and the selection stays.
PresetRecord PresetLibrary::selectNextPreset()
{
    const juce::ScopedLock scopedLock (lock);
    const auto next = findNextPreset();

    if (next.valid)
        currentPreset = next;

    return next;
}

PresetRecord PresetLibrary::selectPreviousPreset()
{
    const juce::ScopedLock scopedLock (lock);
    const auto previous = findPreviousPreset();

    if (previous.valid)
        currentPreset = previous;

    return previous;
}

juce::File PresetLibrary::getDialogueFolder() const
{
    const juce::ScopedLock scopedLock (lock);
    return dialogueFolder;
}

void PresetLibrary::setDialogueFolder (const juce::File& folder)
{
    const juce::ScopedLock scopedLock (lock);
    dialogueFolder = folder;
}

// For a preset that came from a file rather than a bank: its name is shown, but with the flag
// cleared there is no next or previous preset to step to.
void PresetLibrary::setCurrentPresetFromFile (const juce::String& fileName)
{
    const juce::ScopedLock scopedLock (lock);
    currentPreset.valid = false;
    currentPreset.name = makeDisplayName (fileName, true);
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::loadBoundedFile (const juce::String& path) const
{
    // Capped while reading, so a huge foreign file or an endless device never lands in memory.
    return locator.loadFile (path, (size_t) maxPresetFileSize);
}

// Returns the file as stored, header included; loadPresetData() is the call that removes it. The
// lock is held during the read.
std::unique_ptr<juce::MemoryBlock> PresetLibrary::readPresetFile (int bank, int item) const
{
    const juce::ScopedLock scopedLock (lock);

    if (! isValidPresetIndex (bank, item))
        return nullptr;

    return loadBoundedFile (banks.getReference (bank).presets.getReference (item).path);
}

bool PresetLibrary::isValidPresetFile (const juce::String& path) const
{
    const auto file = loadBoundedFile (path);
    size_t payloadStart = 0;
    return file != nullptr
           && findPayload (static_cast<const uint8_t*> (file->getData()), file->getSize(), payloadStart);
}

// Takes the block over and hands the same one back with the header cut off. A refused file is
// freed here and gives null.
std::unique_ptr<juce::MemoryBlock> PresetLibrary::extractPayload (std::unique_ptr<juce::MemoryBlock> file) const
{
    size_t payloadStart = 0;

    if (file == nullptr || ! findPayload (static_cast<const uint8_t*> (file->getData()), file->getSize(), payloadStart))
        return nullptr;

    // A legacy file has its payload at 0 and goes back unchanged.
    if (payloadStart > 0)
        file->removeSection (0, payloadStart);

    return file;
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::loadPresetData (int bank, int item) const
{
    return extractPayload (readPresetFile (bank, item));
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::parsePresetData (const void* data, int size) const
{
    // A negative size must be caught before the cast to size_t, which would make it enormous. Null
    // data with size 0 passes here and is refused by findPayload() as too short.
    if (size < 0 || (data == nullptr && size > 0) || size > maxPresetFileSize)
        return nullptr;

    return extractPayload (std::make_unique<juce::MemoryBlock> (data, static_cast<size_t> (size)));
}

// Grows the caller's block in place. The length word counts header and payload together, because
// findPayload() compares it with the size of the whole file.
void PresetLibrary::addPresetHeader (juce::MemoryBlock& block)
{
    const auto n = block.getSize();

    uint8_t header[headerSize];
    writeLittleEndian32 (header, presetMagic);
    writeLittleEndian32 (header + 4, presetPluginCode);
    writeLittleEndian32 (header + 8, formatVersion);
    writeLittleEndian32 (header + 12, static_cast<uint32_t> (n + static_cast<size_t> (headerSize)));

    block.insert (header, sizeof (header), 0);
}

// Uses the file's own name rather than the shown one: a preset shown as "Take12" may be stored as
// "Take1.2", and saving under the shown name would create a second file.
juce::String PresetLibrary::getSaveName (const PresetRecord& record)
{
    return record.path.isNotEmpty() ? juce::File (record.path).getFileNameWithoutExtension() : record.name;
}

bool PresetLibrary::isValidPresetName (const juce::String& name)
{
    // Outside Windows, JUCE's getChildFile takes a leading ~ for an absolute path, which would
    // lead out of the bank folder.
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('~'))
        return false;

    // Characters that cannot be in a file name on Windows or Linux, or would make a path of it.
    if (name.containsAnyOf ("/\\<>:\"|?*"))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;

    // Windows drops a trailing dot or space, so such a file could not be found again by its name.
    if (name.endsWithChar ('.') || name.endsWithChar (' '))
        return false;

    if (isReservedWindowsName (name))
        return false;

    // Too long a name would pass every check above and then fail in the write.
    return ProductFolderLocator::canHoldFileName (getProductDataFolder (productName).getChildFile (userFolderName),
                                                  getPresetFileName (name));
}

juce::File PresetLibrary::getUserBankFolder() const
{
    juce::File folder;
    locator.findUserChild (userFolderName, folder);
    return folder;
}

// A name is taken when its file exists or when it would be shown like a preset already listed:
// "Take1.2" counts as taken beside "Take12". False also covers a bad bank or a name that cannot be
// saved, so it does not by itself mean that a save would work.
bool PresetLibrary::isPresetNameTaken (const juce::String& name, int bank) const
{
    const juce::ScopedLock scopedLock (lock);

    if (! juce::isPositiveAndBelow (bank, banks.size()) || ! isValidPresetName (name))
        return false;

    const auto fileName = getPresetFileName (name);

    // The file system decides whether another spelling is the same file.
    if (banks.getReference (bank).writable && getUserBankFolder().getChildFile (fileName).exists())
        return true;

    const auto shownName = makeShownName (fileName, banks.getReference (bank).writable);

    for (const auto& record : banks.getReference (bank).presets)
        if (record.name == shownName)
            return true;

    return false;
}

// Checks the bank and name, adds the header, writes, scans the bank again and selects the new
// record. When failure is given it is set on each way out, to none on success.
bool PresetLibrary::savePreset (juce::MemoryBlock& stateBlock,
                                const juce::String& name,
                                int bank,
                                FileWriteError* failure)
{
    const juce::ScopedLock scopedLock (lock);

    const auto fail = [failure] (FileWriteError error)
    {
        if (failure != nullptr)
            *failure = error;

        return false;
    };

    if (! juce::isPositiveAndBelow (bank, banks.size()) || ! banks.getReference (bank).writable)
        return fail (FileWriteError::failed);

    if (! isValidPresetName (name))
        return fail (FileWriteError::failed);

    const auto fileName = getPresetFileName (name);
    const auto userBankFolder = getUserBankFolder();
    const auto target = userBankFolder.getChildFile (fileName);

    // The name checks above keep the file in the bank; this holds whatever the framework makes of the name.
    if (target.getParentDirectory() != userBankFolder)
        return fail (FileWriteError::failed);

    // Done after the checks, so a refused bank or name leaves the caller's block as it was. From
    // here on the block carries the header, even if the write fails.
    addPresetHeader (stateBlock);

    auto writeError = FileWriteError::failed;
    const auto isWritten = locator.writeFile (userFolderName, fileName, stateBlock, &writeError);

    // Read again even after a failed write: the list then shows the bank as it is on disk.
    scanBank (bank);

    if (! isWritten)
        return fail (writeError);

    // Found by file rather than by name: a name with dots is displayed without them ("Take1.2" as "Take12").
    for (const auto& record : banks.getReference (bank).presets)
    {
        if (juce::File (record.path) == target)
        {
            currentPreset = record;

            if (failure != nullptr)
                *failure = FileWriteError::none;

            return true;
        }
    }

    // Reached when the write succeeded but the scan did not list the file, as with an empty state,
    // whose header has no payload behind it, or a file above maxPresetFileSize.
    return fail (FileWriteError::failed);
}

bool PresetLibrary::deletePreset (int bank, int item)
{
    const juce::ScopedLock scopedLock (lock);

    if (! juce::isPositiveAndBelow (bank, banks.size()) || ! banks.getReference (bank).writable)
        return false;

    // Cleared before the scan below, which then does not look for the deleted file. Any other
    // current preset of this bank is kept and renumbered: deleting item 1 turns a current item 3
    // into item 2.
    if (currentPreset.bank == bank && currentPreset.item == item)
        currentPreset.valid = false;

    if (! isValidPresetIndex (bank, item))
        return false;

    const juce::File file (banks.getReference (bank).presets.getReference (item).path);

    // Only files directly inside the user bank folder are ever deleted.
    if (file.getParentDirectory() != getUserBankFolder())
        return false;

    const auto isDeleted = file.deleteFile();

    // JUCE's deleteFile also returns true for a file that was already gone, so the list drops such
    // a record too.
    if (isDeleted)
        scanBank (bank);

    return isDeleted;
}
