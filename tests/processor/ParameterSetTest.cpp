/*
 * Checks the processor's float parameters (order, names, identifiers, defaults) and the manager's
 * mapping between a parameter's flat index and its place in the layout. The flat order is 9
 * globals at 0 to 8, then 12 pads of 11 rows, so pad p, row r sits at 9 + 11 * p + r. The fixture
 * builds a new processor for each test and reads the manager inside it. The last two tests work
 * without a processor: they pass their own descriptors and names straight to createAudioParameter
 * and makeParameterIdentifier.
 */
#include "processor/ParameterTables.h"
#include "processor/TambrixAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
class ParameterSetTest : public ::testing::Test
{
protected:
    // getParameters() hands out plain AudioProcessorParameter pointers; the cast reaches the
    // subclass that carries paramID and gives null for a parameter that is not of that class.
    juce::AudioProcessorParameterWithID* parameterAt (int index) const
    {
        return dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
    }

    TambrixAudioProcessor processor;
    // Refers to a member of processor, so it must stay declared after it: members are initialised
    // in declaration order.
    const ZTParameterManager& manager = processor.parameterManager;
};
} // namespace

TEST_F (ParameterSetTest, RegistersTheParametersInIndexOrderWithTheirNamesIdentifiersAndDefaults)
{
    // 9 + 12 * 11 = 141. Asserted before the table below indexes parameters up to 140.
    ASSERT_EQ (processor.getParameters().size(), 141);

    struct Case
    {
        int index;
        const char* name;
        const char* identifier;
        float defaultValue;
        const char* why;
    };

    // The rows sit at the seams of the layout: 8 and 9 where the globals end, 19 and 20 where pad
    // 0 meets pad 1, and 130 (9 + 11 * 11) to 140 for the last pad.
    const Case cases[] = {
        { 0, "Main Volume", "mainvolume", 0.5f, "first global" },
        { 2, "Reverb Decay", "reverbdecay", 0.25f, "global with its own default" },
        { 4, "Dirt Squeeze Amount", "dirtsqueezeamount", 0.5f, "every space removed" },
        { 5, "Dirt Dist Amount", "dirtdistamount", 0.25f, "global with its own default" },
        { 8, "Tone High Gain", "tonehighgain", 0.5f, "last global" },
        { 9, "C Gain", "cgain", 0.75f, "first pad row of pad 0" },
        { 12, "C Transient", "ctransient", 1.0f, "pad row defaulting to 1" },
        { 15, "C Velocity Gain Curve", "cvelocitygaincurve", 0.5f, "pad row 6" },
        { 18, "C Reverb Send Gain", "creverbsendgain", 0.25f, "pad row 9" },
        { 19, "C Dirt Mix", "cdirtmix", 0.25f, "last row of pad 0" },
        { 20, "C# Gain", "c#gain", 0.75f, "pad 1 starts right after pad 0" },
        { 26, "C# Velocity Gain Curve", "c#velocitygaincurve", 0.5f, "pad 1, row 6" },
        { 82, "F# Low Shelf Gain", "f#lowshelfgain", 0.5f, "pad 6, row 7" },
        { 130, "B Gain", "bgain", 0.75f, "first row of the last pad" },
        { 140, "B Dirt Mix", "bdirtmix", 0.25f, "last parameter" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameters()[c.index]);
        ASSERT_NE (parameter, nullptr);
        // 100 is the maximum length to return; the names here are far shorter, so they come back
        // uncut.
        EXPECT_EQ (parameter->getName (100), juce::String (c.name));
        EXPECT_EQ (parameter->paramID, juce::String (c.identifier));
        EXPECT_EQ (parameter->get(), c.defaultValue);
        // The upcast is needed because AudioParameterFloat overrides this accessor privately. It
        // returns the normalised default, which equals get() only while the range runs from 0 to
        // 1.
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue(), c.defaultValue);
    }
}

TEST_F (ParameterSetTest, EveryParameterIsAUnitRangeFloatWithAUniqueIdentifier)
{
    juce::StringArray identifiers;

    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        SCOPED_TRACE (i);
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameters()[i]);
        ASSERT_NE (parameter, nullptr);

        // The state block stores normalised values, so value and normalised value must coincide.
        EXPECT_EQ (parameter->range.start, 0.0f);
        EXPECT_EQ (parameter->range.end, 1.0f);
        // An interval of 0 means no snapping to steps and a skew of 1 a linear mapping; other
        // settings could pull the normalised value away from the plain one.
        EXPECT_EQ (parameter->range.interval, 0.0f);
        EXPECT_EQ (parameter->range.skew, 1.0f);
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (parameter)->getValue(), parameter->get());
        EXPECT_EQ (parameter->getParameterIndex(), i);

        identifiers.add (parameter->paramID);
    }

    // The argument is ignoreCase, so identifiers are compared case-sensitively. Two equal ones
    // would shrink the list below 141.
    identifiers.removeDuplicates (false);
    EXPECT_EQ (identifiers.size(), 141);
}

TEST_F (ParameterSetTest, MapsEachParameterToItsGroupAndRow)
{
    const auto& map = manager.getParameterMap();
    ASSERT_EQ (map.size(), 141);

    struct Case
    {
        int index;
        // The high 32 bits hold the row, the low 32 bits the item index of the group. For
        // parameter 82 the words are 7 and 0xf: row 7 in item 15, which is 9 + pad 6.
        juce::uint64 entry;
        // The low word of a global, 0xffffffff, reads as -1 when taken as a signed 32-bit number.
        int groupItem;
        // For a global this is its own index, 0 to 8; for a pad parameter it is the row inside the
        // pad, 0 to 10.
        int row;
        const char* why;
    };

    const Case cases[] = {
        { 0, 0x00000000ffffffffull, -1, 0, "a global's group is all bits set in the low word" },
        { 8, 0x00000008ffffffffull, -1, 8, "last global" },
        { 9, 0x0000000000000009ull, 9, 0, "pad 0's group is item 9" },
        { 19, 0x0000000a00000009ull, 9, 10, "row id in the high word" },
        { 82, 0x000000070000000full, 15, 7, "pad 6, row 7" },
        { 140, 0x0000000a00000014ull, 20, 10, "last pad's group is item 20" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (map[c.index], c.entry);
        EXPECT_EQ (manager.getGroupItemIndex (c.index), c.groupItem);
        EXPECT_EQ (manager.getRowId (c.index), c.row);
    }
}

TEST_F (ParameterSetTest, ItemsLeadFromGlobalsAndPadGroupsToTheParameters)
{
    const auto& items = manager.getItems();
    // 9 global items, then one group for each of the 12 pads.
    ASSERT_EQ (items.size(), 21);

    for (int k = 0; k < ParameterTables::numGlobalParameters; ++k)
    {
        SCOPED_TRACE ("global " + juce::String (k));
        ASSERT_FALSE (items[k]->isGroup());
        EXPECT_EQ (items[k]->parameterIndex, k);
        EXPECT_EQ (manager.getGlobalParameterIndex (k), k);
    }

    for (int pad = 0; pad < ParameterTables::numPads; ++pad)
    {
        SCOPED_TRACE ("pad " + juce::String (pad));
        auto* group = dynamic_cast<const ZTParameterManager::Group*> (items[9 + pad]);
        ASSERT_NE (group, nullptr);
        EXPECT_TRUE (group->isGroup());
        // A group is not a parameter itself, hence -1; the indices are found in its children.
        EXPECT_EQ (group->parameterIndex, -1);
        ASSERT_EQ (group->children.size(), 11);

        const auto prefix = juce::String (ParameterTables::padPrefixes[pad]);

        for (int row = 0; row < ParameterTables::numPadParameters; ++row)
        {
            const auto index = group->children[row]->parameterIndex;
            // The mapping has to agree in both directions: pad 6, row 7 leads to 9 + 66 + 7 = 82,
            // and 82 leads back to item 15.
            EXPECT_EQ (index, 9 + 11 * pad + row);
            EXPECT_EQ (manager.getPadParameterIndex (pad, row), index);
            EXPECT_EQ (manager.getGroupItemIndex (index), 9 + pad);
            EXPECT_TRUE (parameterAt (index)->getName (100).startsWith (prefix));
        }
    }
}

TEST_F (ParameterSetTest, LookupsOutsideTheLayoutFindNothing)
{
    struct Case
    {
        // Holds the answer itself, since the cases call four different lookups. The calls run
        // while the table is built, before a SCOPED_TRACE is in force.
        int result;
        const char* why;
    };

    // Pad and row need their own bounds checks, because the index formula alone would give
    // valid-looking results: pad 0, row 11 makes 20, which is pad 1's gain, and pad 0, row -1
    // makes 8, the last global.
    const Case cases[] = {
        { manager.getGlobalParameterIndex (9), "item 9 is a group, not a global" },
        { manager.getGlobalParameterIndex (-1), "negative item" },
        { manager.getGlobalParameterIndex (21), "past the last item" },
        { manager.getPadParameterIndex (12, 0), "pad 12 does not exist" },
        { manager.getPadParameterIndex (-1, 0), "negative pad would land on a global" },
        { manager.getPadParameterIndex (0, 11), "pad rows stop at 10" },
        { manager.getPadParameterIndex (0, -1), "negative row" },
        { manager.getGroupItemIndex (141), "past the last parameter" },
        { manager.getGroupItemIndex (-1), "negative parameter index" },
        { manager.getRowId (141), "past the last parameter" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (c.result, -1);
    }
}

// The descriptor's type selects the JUCE class: float gives AudioParameterFloat, choice gives
// AudioParameterInt, switch gives AudioParameterBool, and a type without a class gives null.
TEST (ParameterCreationTest, MakesTheFrameworkParameterOfEachRowType)
{
    static const char* const choiceNames[] = { "HIGH_PASS", "LOW SHELF", "PEAK", "HIGH SHELF", "LOW PASS" };
    const ParameterDescriptor frequency { 3, ParameterDescriptor::floatType, 20.0f, 20000.0f, 234.5f, "Freq", "Hz" };
    // The limits 0 to 4 span the five names, and the default 2 selects "PEAK".
    const ParameterDescriptor eqType {
        2, ParameterDescriptor::choiceType, 0, 4, 2, "EQ Type", nullptr, nullptr, choiceNames, 5
    };
    const ParameterDescriptor bypass { 1, ParameterDescriptor::switchType, 0, 1, 1, "Bypass On/Off" };
    const ParameterDescriptor unknown { 0, 7, 0, 1, 0, "Unknown" };

    auto floatParameter = createAudioParameter (frequency, "Pre ");
    auto* asFloat = dynamic_cast<juce::AudioParameterFloat*> (floatParameter.get());
    ASSERT_NE (asFloat, nullptr);
    EXPECT_EQ (asFloat->getName (100), "Pre Freq");
    // The prefix goes into the identifier as well as the name: "Pre " and "Freq" make "Pre Freq",
    // which becomes "prefreq".
    EXPECT_EQ (asFloat->paramID, "prefreq");
    EXPECT_EQ (asFloat->getLabel(), "Hz");
    EXPECT_EQ (asFloat->get(), 234.5f);
    EXPECT_EQ (asFloat->range.start, 20.0f);
    EXPECT_EQ (asFloat->range.end, 20000.0f);

    auto intParameter = createAudioParameter (eqType, {});
    auto* asInt = dynamic_cast<juce::AudioParameterInt*> (intParameter.get());
    ASSERT_NE (asInt, nullptr);
    EXPECT_EQ (asInt->get(), 2);
    // The end of an integer parameter's range is its highest value, not one past it.
    EXPECT_EQ (asInt->getRange().getEnd(), 4);
    // The descriptor's null unit must come out as an empty label.
    EXPECT_EQ (asInt->getLabel(), "");

    auto boolParameter = createAudioParameter (bypass, {});
    auto* asBool = dynamic_cast<juce::AudioParameterBool*> (boolParameter.get());
    ASSERT_NE (asBool, nullptr);
    // Spaces are removed but the slash is kept, so identifiers are not limited to letters and
    // digits.
    EXPECT_EQ (asBool->paramID, "bypasson/off");
    EXPECT_TRUE (asBool->get());

    EXPECT_EQ (createAudioParameter (unknown, {}), nullptr);
}

TEST (ParameterIdentifierTest, LowerCasesTrimsAndDropsSpaces)
{
    struct Case
    {
        const char* name;
        const char* identifier;
        const char* why;
    };

    // Tabs and newlines are covered only at the ends of a name; inside a name the cases cover
    // plain spaces.
    const Case cases[] = {
        { "F# Low Shelf Gain", "f#lowshelfgain", "sharp kept, spaces removed" },
        { "  Main Volume ", "mainvolume", "leading and trailing white space trimmed" },
        { "\tA# Pan\n", "a#pan", "tabs and newlines at the ends are white space too" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (makeParameterIdentifier (c.name), juce::String (c.identifier));
    }
}
