#pragma once

#include "effects/ParameterDescriptor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The processor's registry of its parameters: global parameter items and pad groups, and for every parameter
    index the group it belongs to and its row in its table.

    The framework parameter objects belong to the owning processor; the manager keeps only their indexes and owns
    its items. It is filled once while the processor is built (allocates) and is read-only afterwards, so any
    thread may read it without a lock.
*/
class ZTParameterManager final
{
public:
    class Item
    {
    public:
        virtual ~Item() = default;
        virtual bool isGroup() const { return false; }

        /** Index in the owner's parameter list; -1 for a group. */
        int parameterIndex = -1;
    };

    class Parameter final : public Item
    {
    public:
        explicit Parameter (int index) noexcept { parameterIndex = index; }
    };

    class Group final : public Item
    {
    public:
        bool isGroup() const override { return true; }

        /** The group's parameter items in row order. */
        juce::OwnedArray<Item> children;
    };

    /** The owner adopts every framework parameter the manager creates; it must outlive the manager. */
    explicit ZTParameterManager (juce::AudioProcessor& owner);
    ~ZTParameterManager();

    /** Creates one global parameter from the row (no prefix) and appends its item and the map entry (-1, row id). */
    void addParameter (const ParameterDescriptor& row);

    /** Appends a group and creates one parameter per pad row, named prefix + row name, each mapped to
        (the group's item index, row id).
    */
    void addParameterGroup (const juce::String& prefix);

    /** Deletes every item and empties the map; the owner's parameters stay where they are. */
    void clear();

    /** Top-level items in creation order: the globals, then the pad groups (pad p at item 9 + p). */
    const juce::OwnedArray<Item>& getItems() const noexcept { return items; }

    /** One entry per parameter index: low 32 bits the group's item index (all bits set for a global),
        high 32 bits the row id.
    */
    const juce::Array<juce::uint64>& getParameterMap() const noexcept { return parameterMap; }

    /** Parameter index of global item k, or -1 when there is no such global item. */
    int getGlobalParameterIndex (int itemIndex) const noexcept;

    /** Parameter index of pad p's row k, or -1 when the pad group or the row does not exist. */
    int getPadParameterIndex (int pad, int row) const noexcept;

    /** Item index of the parameter's group; -1 for a global parameter and for an unknown index. */
    int getGroupItemIndex (int parameterIndex) const noexcept;

    /** Row id of the parameter in its table; -1 for an unknown index. */
    int getRowId (int parameterIndex) const noexcept;

    static constexpr juce::uint64 makeMapEntry (int groupItemIndex, int rowId) noexcept
    {
        return (static_cast<juce::uint64> (static_cast<juce::uint32> (rowId)) << 32)
               | static_cast<juce::uint64> (static_cast<juce::uint32> (groupItemIndex));
    }

    static constexpr int groupItemIndexOf (juce::uint64 entry) noexcept
    {
        return static_cast<int> (static_cast<juce::uint32> (entry & 0xffffffffu));
    }

    static constexpr int rowIdOf (juce::uint64 entry) noexcept
    {
        return static_cast<int> (static_cast<juce::uint32> (entry >> 32));
    }

private:
    /** Creates and hands one parameter to the owner; returns its index, or -1 when the row has no parameter kind. */
    int adoptParameter (const ParameterDescriptor& row, const juce::String& prefix);

    int nextParameterIndex = 0;
    juce::AudioProcessor* owner = nullptr;
    juce::OwnedArray<Item> items;
    juce::Array<juce::uint64> parameterMap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTParameterManager)
};

/** The host identifier of a parameter name: lower-cased, trimmed and with every space removed
    ("F# Low Shelf Gain" gives "f#lowshelfgain"). Hosts key saved automation on these, so they must not change.
*/
juce::String makeParameterIdentifier (const juce::String& name);

/** Makes the framework parameter of a row: a float parameter for float rows (interval 0, skew 1, the row's label
    as unit, the framework's value texts), an integer parameter for choice rows, a switch for switch rows, and
    null for any other type. The caller owns the result.
*/
std::unique_ptr<juce::RangedAudioParameter> createAudioParameter (const ParameterDescriptor& row,
                                                                  const juce::String& prefix);
