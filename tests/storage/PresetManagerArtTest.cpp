/*
 * Checks that PresetManagerArt::getFile gives usable pictures and fonts for the names it knows,
 * and null with size 0 for others. The returned bytes go through JUCE's image and typeface
 * loaders, so a file that is present but damaged fails as well. Picture sizes are fixed in a
 * table, and a picture redrawn at another size needs its row changed too.
 */
#include "storage/PresetManagerArt.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <set>

TEST (PresetManagerArtTest, EveryPictureIsFoundByNameAndDecodesAtItsSize)
{
    struct Case
    {
        const char* name;
        int width, height;
    };

    const Case cases[] = {
        { "pm_frame_top_left.png", 32, 32 },
        { "pm_frame_top.png", 32, 32 },
        { "pm_frame_top_right.png", 32, 32 },
        { "pm_frame_right.png", 32, 32 },
        { "pm_frame_bottom_right.png", 32, 32 },
        { "pm_frame_bottom.png", 32, 32 },
        { "pm_frame_bottom_left.png", 32, 32 },
        { "pm_frame_left.png", 32, 32 },
        { "pm_frame_centre.png", 32, 32 },
        { "pm_label_category.png", 82, 14 },
        { "pm_label_preset.png", 60, 14 },
        { "pm_delete.png", 36, 36 },
        { "pm_delete_pressed.png", 36, 36 },
        { "pm_save_as.png", 144, 48 },
        { "pm_save_as_pressed.png", 144, 48 },
        { "pm_save.png", 106, 48 },
        { "pm_save_pressed.png", 106, 48 },
        { "pm_save_disabled.png", 106, 48 },
        { "pm_load.png", 120, 48 },
        { "pm_load_pressed.png", 120, 48 },
        { "pm_export.png", 136, 48 },
        { "pm_export_pressed.png", 136, 48 },
        { "pm_label_preset_name.png", 106, 14 },
        { "pm_dialog_cancel.png", 96, 48 },
        { "pm_dialog_cancel_pressed.png", 96, 48 },
        { "pm_dialog_save.png", 112, 48 },
        { "pm_dialog_save_pressed.png", 112, 48 },
        { "pm_dialog_save_disabled.png", 112, 48 },
        { "pm_dialog_overwrite.png", 112, 48 },
        { "pm_dialog_overwrite_pressed.png", 112, 48 },
        { "pm_dialog_delete.png", 96, 48 },
        { "pm_dialog_delete_pressed.png", 96, 48 },
    };

    // Holds addresses, since a set of const char* compares pointers and not text. Two names mapped
    // to one file meet here, while separate files with equal content do not.
    std::set<const char*> seen;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int size = 0;
        const char* data = PresetManagerArt::getFile (c.name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_TRUE (seen.insert (data).second) << "two names give the same file";

        // Straight from memory: the cache would hand back an earlier image for reused bytes.
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }

    int size = 0;
    // The loop has already asserted that this name is found, so the pointer is not checked again.
    const char* centreData = PresetManagerArt::getFile ("pm_frame_centre.png", size);
    const auto centre = juce::ImageFileFormat::loadFrom (centreData, (size_t) size);
    // Pixel 16, 16 lies in the middle of the 32 by 32 tile; the value is opaque, with 0x20 in red,
    // green and blue.
    EXPECT_EQ (centre.getPixelAt (16, 16).getARGB(), 0xff202020u) << "the panel's fill";
}

TEST (PresetManagerArtTest, FontsLoadAndCoverAccentedNames)
{
    for (const auto* name : { "Overpass-SemiBold.ttf", "Overpass-Regular.ttf" })
    {
        SCOPED_TRACE (name);
        int size = 0;
        const char* data = PresetManagerArt::getFile (name, size);
        ASSERT_NE (data, nullptr);

        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_TRUE (typeface->getName().startsWith ("Overpass"));

        // Latin-1 and the accents of central European names: the latin-ext half of the merged font.
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // The accented letters take two bytes each, so the text must be decoded as UTF-8: c5 82
        // becomes the single character U+0142.
        const auto text =
            juce::String::fromUTF8 ("AZaz09[EMPTY]\xc3\xa9\xc3\xbc\xc3\x9f\xc5\x82\xc5\x91\xc4\x8d\xc8\x99");
        typeface->getGlyphPositions (text, glyphs, offsets);
        // One glyph for each character lets the loop use the same index for glyphs and text.
        ASSERT_EQ (glyphs.size(), text.length());

        // Glyph 0 is the missing-glyph shape of a TrueType font, so it marks a character that the
        // font does not cover.
        for (int i = 0; i < glyphs.size(); ++i)
            EXPECT_NE (glyphs[i], 0) << "no glyph for '" << juce::String::charToString (text[i]) << "'";
    }
}

TEST (PresetManagerArtTest, OtherNamesFindNothing)
{
    struct Case
    {
        const char* name;
        const char* why;
    };

    const Case cases[] = {
        { "pm_save_png", "the binary data's variable name is not a file name" },
        { "PM_SAVE.PNG", "names are case-sensitive" },
        { "pm_save.png ", "a trailing space is another name" },
        { "background.png", "the editor's pictures live in the asset archive" },
        { "tambrix_icon.png", "the icon is a named resource" },
        { "", "empty name" },
        { nullptr, "null name" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Starting at -1 shows that the call itself writes the 0 on a miss, also for a null name.
        int size = -1;
        EXPECT_EQ (PresetManagerArt::getFile (c.name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}
