/*
 * Builds the list, row, label and button styles twice, from an archive that holds the frame
 * picture and from a missing one, and compares their fields. Only the frame image may differ
 * between the two passes; colours, sizes, kerning and placement must come out the same. The loop
 * borrows plain pointers, so both archives stay owned by the test until it ends.
 */
#include "editor/EditorStyles.h"
#include "support/TestAssetArchive.h"
#include "widgets/ZTListButton.h"

#include <gtest/gtest.h>

TEST (EditorStylesTest, ListsTakeTheirFrameFromTheArchiveAndEveryStyleSurvivesWithoutIt)
{
    TestAssetArchive assets;
    // The archive gets a picture but no font, so the typeface fallback is exercised in both
    // passes.
    assets.addPicture ("list_scale9.png", 20, 20, juce::Colours::white);
    auto withFrame = assets.open();
    auto missing = TestAssetArchive::openMissing();

    for (auto* archive : { withFrame.get(), missing.get() })
    {
        const auto hasArchive = archive == withFrame.get();
        SCOPED_TRACE (hasArchive ? "with the archive" : "without the archive");

        ZTListButton button;
        const auto main = makeMainListStyle (*archive, &button);
        EXPECT_EQ (main.frameImage.isValid(), hasArchive);
        EXPECT_EQ (main.button, &button);
        EXPECT_FALSE (main.scrollable) << "the room and dirt lists drop down whole";
        EXPECT_EQ (main.plateColour, juce::Colour (0x10000000));

        const auto sounds = makeInstrumentListStyle (*archive);
        EXPECT_EQ (sounds.frameImage.isValid(), hasArchive);
        EXPECT_EQ (sounds.button, nullptr);
        EXPECT_TRUE (sounds.scrollable) << "thirty sounds scroll";
        // With a gap of 2 this makes the step of 28 that the chooser's scroll tests count on.
        EXPECT_EQ (sounds.rowHeight, 26.0f);
        EXPECT_EQ (sounds.plateColour, juce::Colour (0x7f000000));

        // Without the archive's font every style falls back to the default typeface, still kerned.
        const auto label = makeKnobLabelStyle (*archive);
        // Kerning is a fraction of the font height: at height 14, 0.05 adds 0.7 pixels after a
        // character.
        EXPECT_EQ (label.font.getExtraKerningFactor(), 0.05f);
        EXPECT_EQ (label.placement, ZTPlacement::below);
        EXPECT_EQ (label.offsetY, 15.0f);

        const auto mainRow = makeMainListItemStyle (*archive);
        const auto soundRow = makeInstrumentListItemStyle (*archive);
        EXPECT_EQ (mainRow.textStyle.font.getHeight(), 14.0f) << "the font's height follows the style's";
        EXPECT_EQ (soundRow.textStyle.font.getHeight(), 16.0f);
        EXPECT_EQ (soundRow.textStyle.placement, ZTPlacement::left);
        EXPECT_EQ (soundRow.textStyle.selectedBackgroundColour, juce::Colour (0x40000000));

        EXPECT_EQ (makeListButtonStyle (*archive).font.getExtraKerningFactor(), 0.05f);
    }
}
