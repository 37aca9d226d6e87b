/*
 * Turns table rows into framework parameters and records where each came from, so lookups run both
 * ways: from an item or a pad and row to a parameter index, and from an index back to group and
 * row. The index counter advances only when a parameter was made, and one map entry follows each
 * success, which keeps map positions equal to parameter indexes. Pad lookups need all globals
 * added before the first group.
 */
#include "processor/ZTParameterManager.h"

#include "processor/ParameterTables.h"

ZTParameterManager::ZTParameterManager (juce::AudioProcessor& ownerToUse) : owner (&ownerToUse) {}

ZTParameterManager::~ZTParameterManager()
{
    clear();
}

int ZTParameterManager::adoptParameter (const ParameterDescriptor& row, const juce::String& prefix)
{
    auto parameter = createAudioParameter (row, prefix);

    // Without a framework parameter the indexes would drift from the owner's parameter list.
    if (parameter == nullptr)
        return -1;

    // The owner takes the object; the index returned matches its place in the owner's list only
    // while nothing else adds parameters there.
    owner->addParameter (parameter.release());
    return nextParameterIndex++;
}

void ZTParameterManager::addParameter (const ParameterDescriptor& row)
{
    const auto index = adoptParameter (row, {});

    if (index < 0)
        return;

    items.add (new Parameter (index));
    parameterMap.add (makeMapEntry (-1, row.id));
}

void ZTParameterManager::addParameterGroup (const juce::String& prefix)
{
    const auto groupItemIndex = items.size();
    auto* group = new Group();
    items.add (group);

    for (const auto& row : ParameterTables::padParameters)
    {
        const auto index = adoptParameter (row, prefix);

        if (index < 0)
            continue;

        // The child's position serves as the row number in getPadParameterIndex, which holds while
        // each pad row yields a parameter.
        group->children.add (new Parameter (index));
        parameterMap.add (makeMapEntry (groupItemIndex, row.id));
    }
}

void ZTParameterManager::clear()
{
    items.clear();
    parameterMap.clear();
}

int ZTParameterManager::getGlobalParameterIndex (int itemIndex) const noexcept
{
    // OwnedArray gives null for an index out of range, so no separate check is needed.
    if (auto* item = items[itemIndex])
        if (! item->isGroup())
            return item->parameterIndex;

    return -1;
}

int ZTParameterManager::getPadParameterIndex (int pad, int row) const noexcept
{
    if (pad < 0)
        return -1;

    if (auto* item = items[ParameterTables::numGlobalParameters + pad])
        if (item->isGroup())
            if (auto* child = static_cast<const Group*> (item)->children[row])
                return child->parameterIndex;

    return -1;
}

int ZTParameterManager::getGroupItemIndex (int parameterIndex) const noexcept
{
    // An unchecked read needs this guard; a default entry of 0 would pass for group 0, row 0.
    if (! juce::isPositiveAndBelow (parameterIndex, parameterMap.size()))
        return -1;

    return groupItemIndexOf (parameterMap.getUnchecked (parameterIndex));
}

int ZTParameterManager::getRowId (int parameterIndex) const noexcept
{
    if (! juce::isPositiveAndBelow (parameterIndex, parameterMap.size()))
        return -1;

    return rowIdOf (parameterMap.getUnchecked (parameterIndex));
}

juce::String makeParameterIdentifier (const juce::String& name)
{
    return name.toLowerCase().trim().removeCharacters (" ");
}

std::unique_ptr<juce::RangedAudioParameter> createAudioParameter (const ParameterDescriptor& row,
                                                                  const juce::String& prefix)
{
    const auto name = prefix + row.name;
    const juce::ParameterID identifier { makeParameterIdentifier (name) };

    // The type also decides how the bounds are read: asFloat for float rows, asInt for the others.
    // A switch uses only its default, where nonzero means on.
    switch (row.type)
    {
        case ParameterDescriptor::floatType:
            return std::make_unique<juce::AudioParameterFloat> (
                identifier,
                name,
                juce::NormalisableRange<float> (row.minimum.asFloat, row.maximum.asFloat, 0.0f, 1.0f),
                row.defaultValue.asFloat,
                juce::AudioParameterFloatAttributes().withLabel (row.label != nullptr ? row.label : ""));

        case ParameterDescriptor::choiceType:
            return std::make_unique<juce::AudioParameterInt> (
                identifier, name, row.minimum.asInt, row.maximum.asInt, row.defaultValue.asInt);

        case ParameterDescriptor::switchType:
            return std::make_unique<juce::AudioParameterBool> (identifier, name, row.defaultValue.asInt != 0);

        default:
            return nullptr;
    }
}
