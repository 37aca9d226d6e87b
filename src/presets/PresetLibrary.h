#pragma once

#include "presets/PresetBank.h"
#include "presets/PresetRecord.h"
#include "storage/ProductFolderLocator.h"

#include <memory>

/** The preset files on disk, grouped into banks, and the current preset.

    Below the product data folder, "Factory Presets" holds one read-only folder per factory bank and
    "User Presets" is the one writable bank. Factory folder and file names begin with an ordering prefix
    ending at the first "_", which display names drop; user file names are shown whole, less the extension.
    The banks are the factory banks in folder order, then the user bank (always present, even without its
    folder).

    A preset file is a 16-byte header ('Zelt', 'Pq3w', format version, total length) followed by the
    processor's state block; a header-less file of exactly legacyPresetSize bytes is a preset too. The version
    word is written as formatVersion and never tested.

    Every method takes the library's own lock, so the host's state threads and the message thread may call
    it; never call it from the audio thread (it locks and does file I/O).
*/
class PresetLibrary final
{
public:
    static constexpr uint32_t presetMagic = 0x5A656C74;      // 'Zelt'
    static constexpr uint32_t presetPluginCode = 0x50713377; // 'Pq3w'
    static constexpr uint32_t formatVersion = 0x01000000;
    static constexpr int headerSize = 16;
    static constexpr int legacyPresetSize = 4919;
    /** Larger files are never read: no preset comes near this size. */
    static constexpr int maxPresetFileSize = 1 << 20;
    static constexpr const char* fileExtension = "tambrixpreset";
    static constexpr const char* productName = "Tambrix";
    static constexpr const char* factoryFolderName = "Factory Presets";
    static constexpr const char* userFolderName = "User Presets";

    /** Scans the banks of the product data folder at once. */
    PresetLibrary();

    /** Rebuilds every bank from disk; the current preset becomes invalid, named "missing preset". */
    void rescan();

    /** Reads one bank's folder again. False, keeping the bank's presets, when the bank or its folder is
        missing. A valid current preset of this bank is re-bound by its file to its new record, and becomes
        invalid (keeping its name) when its file is no longer in the bank. Files whose names differ only in
        case are two presets where the file system keeps them apart. In the user bank, temporary files that a
        save killed mid-write left behind are deleted.
    */
    bool scanBank (int bank);

    /** The display name of a file or folder name: without keepPrefix the part before the first "_" is
        dropped ("Unknown name" when there is no "_"); then the last "."-piece is dropped and the rest joined
        without separator ("Take1.2.tambrixpreset" gives "Take12").
    */
    static juce::String makeDisplayName (const juce::String& name, bool keepPrefix);

    /** The name a preset file is listed under: its display name, or, when that would be empty ("...", a
        factory prefix alone), the file name less its extension (the whole file name when nothing else is left).
    */
    static juce::String makeShownName (const juce::String& fileName, bool keepPrefix);

    juce::Array<PresetBank> getBanks() const;
    int getNumBanks() const;
    /** The display name of a bank, empty when out of range. */
    juce::String getBankDisplayName (int bank) const;
    PresetRecord getCurrentPreset() const;

    /** Makes that preset current; false, leaving the current preset alone, when either index is out of range. */
    bool selectPreset (int bank, int item);

    /** Selects the first preset named presetName (exactly) in the first bank displayed as bankName that holds
        one. Without a match the current preset becomes invalid and is named presetName.
    */
    bool selectPresetByName (const juce::String& bankName, const juce::String& presetName);

    /** Selects the first preset whose bank display name and own name have these juce::String::hashCode
        values; false, leaving the current preset alone, when none does.
    */
    bool selectPresetByHashes (int bankHash, int presetHash);

    /** The current preset becomes invalid; its name and indices stay for display. */
    void invalidateCurrentPreset();

    /** The first preset of bank named name ignoring case; an invalid, empty record when there is none. */
    PresetRecord findPresetByName (const juce::String& name, int bank) const;

    juce::String getPresetName (int bank, int item) const;
    bool isValidPresetIndex (int bank, int item) const;
    int getFirstWritableBankIndex() const;

    /** Whether stepping forward may move. An empty bank right after the current one is not looked past,
        so this can be true where selectNextPreset then stays put. Neither direction wraps around.
    */
    bool hasNextPreset() const;

    /** The preset selectNextPreset would step to, without stepping: the current preset when the next bank is
        empty, the invalid "error" record when there is no next preset.
    */
    PresetRecord findNextPreset() const;

    /** The preset selectPreviousPreset would step to, without stepping (as findNextPreset). */
    PresetRecord findPreviousPreset() const;

    /** Steps to the next preset (the first of the next bank after a bank's last); returns the current preset,
        unchanged when the next bank is empty. Without a next preset returns an invalid record named "error".
    */
    PresetRecord selectNextPreset();

    /** Steps to the previous preset (the last of the previous bank before a bank's first); returns the
        current preset, unchanged when the previous bank is empty. At the very first preset, or with no
        valid current preset, returns an invalid record named "error".
    */
    PresetRecord selectPreviousPreset();

    /** The folder the preset manager's import and export dialogs last chose a file in; empty until one did.
        Kept here so it lasts as long as the plug-in instance, across closing and opening its window.
    */
    juce::File getDialogueFolder() const;
    void setDialogueFolder (const juce::File& folder);

    /** After an import: the current preset becomes invalid, named after the file (prefix kept). */
    void setCurrentPresetFromFile (const juce::String& fileName);

    /** The whole file of that preset, owned by the caller; null when an index is out of range or the file
        cannot be read (or is larger than maxPresetFileSize).
    */
    std::unique_ptr<juce::MemoryBlock> readPresetFile (int bank, int item) const;

    /** True when the file at path (full, or relative to the product data folder) passes the header test. */
    bool isValidPresetFile (const juce::String& path) const;

    /** The state block stored in that preset's file, owned by the caller; null when the preset is missing,
        unreadable or fails the header test.
    */
    std::unique_ptr<juce::MemoryBlock> loadPresetData (int bank, int item) const;

    /** The state block held in the bytes of a preset file (for an import); null when they fail the header
        test. A null data pointer or a negative size gives null.
    */
    std::unique_ptr<juce::MemoryBlock> parsePresetData (const void* data, int size) const;

    /** Puts the 16-byte preset header in front of the block's bytes, making it a whole preset file. */
    static void addPresetHeader (juce::MemoryBlock& block);

    /** Saves stateBlock as the preset name in the writable bank and makes it the current preset.

        Refuses (false, nothing written, block untouched) a bank that is missing or not writable and a name
        that is empty, "." or "..", starts with "~", ends with a dot or a space, holds "/", "\", a control
        character or any of <>:"|?*, or is a name Windows reserves for a device (CON, PRN, AUX, NUL, COM1-9,
        LPT1-9, with or without an extension), on every platform; and a name whose file or temporary file
        could not be created in the user bank folder within the platform's limits on names and paths.
        Otherwise the block gets its header (it keeps it whether or not the write succeeds) and replaces the
        content of exactly the file name + ".tambrixpreset"; no other file is touched, so a bank may show two
        presets alike ("Take1.2" and "Take12" are both shown as Take12). The bank is read again either way. A
        failed write keeps the old file, returns false and leaves the current preset unchanged; failure (when
        given) then says why (failed for a refused bank or name).
    */
    bool
    savePreset (juce::MemoryBlock& stateBlock, const juce::String& name, int bank, FileWriteError* failure = nullptr);

    /** Deletes that preset's file from the writable bank and reads the bank again. Deleting the current
        preset leaves it invalid, with its name kept for display. True when the file is gone.
    */
    bool deletePreset (int bank, int item);

    /** The name a plain Save writes record under: its file's name less the extension, so a preset listed
        without its dots ("Take1.2" as Take12) is saved over its own file; the record's name when it has no file.
    */
    static juce::String getSaveName (const PresetRecord& record);

    /** True when name can be saved as a preset file name (see savePreset). */
    static bool isValidPresetName (const juce::String& name);

    /** True when saving name into bank would replace something or add a second preset shown alike: the bank's
        folder holds the file of that name (as the file system matches names), or one of the bank's presets is
        shown under the name that file would be shown under (exactly, letter case included). False for a name
        isValidPresetName refuses and for a bank out of range.
    */
    bool isPresetNameTaken (const juce::String& name, int bank) const;

private:
    static PresetRecord makeErrorRecord();
    std::unique_ptr<juce::MemoryBlock> loadBoundedFile (const juce::String& path) const;
    std::unique_ptr<juce::MemoryBlock> extractPayload (std::unique_ptr<juce::MemoryBlock> file) const;
    juce::File getUserBankFolder() const;

    PresetRecord currentPreset;
    juce::Array<PresetBank> banks;
    juce::File dialogueFolder;
    ProductFolderLocator locator { productName };
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLibrary)
};
