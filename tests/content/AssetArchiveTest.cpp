/*
 * Checks the packed asset archive against what the editor's drawing code needs: entry names, pixel
 * sizes, PNG encoding, decoded pixels and room in the layout. The fixture opens the archive before
 * each test and also loads the whole file as raw bytes, from which the name table is read
 * directly. expectedPictures is the list that several tests walk, and decode, which uses the
 * framework's PNG reader, supplies the reference pixels. Without TAMBRIX_ASSET_ARCHIVE the tests
 * are skipped.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "editor/SoundTable.h"
#include "storage/ArchiveAssets.h"
#include "storage/ZTFileDataProvider.h"
#include "storage/ZTStreamingUnarchiver.h"
#include "storage/ZTUnarchiver.h"
#include "writers/PngRowFilters.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// The thirty sounds' picture stems, in sound order.
const char* const soundStems[] = {
    "01_bassdrum_mallet",
    "02_bassdrum_woodenstick",
    "03_bucket_woodenstick",
    "04_buckethandle_woodenstick",
    "05_crowbar_metalstick",
    "06_crowbar_woodenstick",
    "07_cymbal_mallet",
    "08_cymbalmuted_mallet",
    "09_cymbalmuted_woodenstick",
    "10_cymbalbroken_woodenstick",
    "11_metalpipe_mallet",
    "12_metalpipe_woodenstick",
    "13_shovel_mallet",
    "14_shovel_metalstick",
    "15_shovel_woodenstick",
    "16_snare_woodenstick",
    "17_snareside_woodenstick",
    "18_snare_mallet",
    "19_snare_woodenstick",
    "20_snareteflon_mallet",
    "21_teflontray_hand",
    "21_teflontray_mallet",
    "23_tomedge_woodenstick",
    "24_tomside_woodenstick",
    "25_tomhand_damped",
    "26_tomhand_open",
    "27_tom_mallet",
    "28_tom_woodenstick",
    "29_woodknobsmall_woodenstick",
    "30_woodknoblarge_woodenstick",
};

// The size test looks at width alone to decide whether to compare, so a fixed size must give both
// numbers.
struct Picture
{
    int width = 0; // 0: the drawing code takes any size
    int height = 0;
};

/** Every entry the editor loads; the pixel size where the drawing code stretches to a fixed rectangle or
    draws at full pixel size. */
std::map<std::string, Picture> expectedPictures()
{
    // Keyed by name, so assigning a name twice replaces its size instead of adding a second entry,
    // which would upset the exact comparison of names.
    std::map<std::string, Picture> pictures {
        { "background.png", { 2352, 800 } },
        { "reverb_background.png", {} },
        { "tone_background.png", {} },
        { "dirt_background.png", {} },
        { "master_background.png", {} },
        { "presets_background.png", {} },
        { "background_title.png", {} },
        { "reverb_label.png", {} },
        { "dirt_label.png", {} },
        { "tone_label.png", {} },
        { "preset_label.png", {} },
        { "master_label.png", {} },
        { "tambrix_title.png", {} },
        { "zeltr_logo.png", {} },
        { "knob_big.png", {} },
        { "knob_big_top.png", {} },
        { "knob_small.png", {} },
        { "knob_small_no_top.png", {} },
        { "reverb_select.png", { 302, 58 } },
        { "reverb_select_mousedown.png", { 302, 58 } },
        { "list_scale9.png", {} },
        { "preset_select.png", { 400, 46 } },
        { "pad_gain_btn_bg.png", {} },
        { "pad_gain_btn_blur.png", { 110, 110 } },
        { "pad_pan_triangle.png", { 40, 48 } },
        { "pad_pan_slider.png", {} },
        { "pad_settings_button.png", { 64, 64 } },
        { "pad_settings_button_mousedown.png", { 64, 64 } },
        { "instr_background.png", {} },
        { "instrument_settings_label.png", {} },
        { "velocity_label.png", {} },
        { "tv_blixt.png", { 54, 16 } },
        { "tv_testbild.png", {} },
        { "tv_flimmer.png", {} },
        { "back_button.png", { 64, 64 } },
        { "back_button_mousedown.png", { 64, 64 } },
        { "eye.png", { 100, 106 } },
    };

    // Two sides by three states give six names, from preset_select_arrow_left.png to
    // preset_select_arrow_right_disabled.png. The empty state adds no suffix.
    for (const auto* side : { "left", "right" })
        for (const auto* state : { "", "_mousedown", "_disabled" })
            pictures[std::string ("preset_select_arrow_") + side + state + ".png"] = { 16, 12 };

    for (int i = 1; i <= 7; ++i)
        pictures["pad_background_" + std::to_string (i) + ".png"] = { 298, 260 };

    // Each stem stands for three entries. The empty braces store a zero width, so the pad
    // picture's size stays open while the list and large pictures are fixed.
    for (const auto* stem : soundStems)
    {
        pictures[std::string ("i_pad_") + stem + ".png"] = {};
        pictures[std::string ("i_list_") + stem + ".png"] = { 48, 48 };
        pictures[std::string ("i_large_") + stem + ".png"] = { 320, 320 };
    }

    return pictures;
}

// The one expected entry that is not a picture. It stays out of expectedPictures, whose entries
// are all decoded as PNG, and the name test adds it separately.
const char* const fontEntry = "LondrinaSolid-Light.ttf";

class AssetArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifndef TAMBRIX_ASSET_ARCHIVE
        // Skipping in SetUp also keeps gtest from running the test body, so no test reads an
        // archive that was not opened.
        GTEST_SKIP() << "this build packs no asset archive";
#else
        archiveFile = juce::File (TAMBRIX_ASSET_ARCHIVE);
        archive.setProvider (&files);
        // A fatal failure here has the same effect as a skip: the body does not run, and the tests
        // can rely on an open archive and filled archiveBytes.
        ASSERT_TRUE (archive.open (TAMBRIX_ASSET_ARCHIVE)) << TAMBRIX_ASSET_ARCHIVE;
        ASSERT_TRUE (juce::File (TAMBRIX_ASSET_ARCHIVE).loadFileAsData (archiveBytes));
#endif
    }

    /** The entry names in table order, read from the table itself. */
    std::vector<std::string> entryNames() const
    {
        std::vector<std::string> names;
        const auto* data = static_cast<const char*> (archiveBytes.getData());

        // Records of 64 bytes start 32 bytes into the file. The second condition stops at the last
        // record that fits: with three entries but only 200 bytes, the records would end at 96,
        // 160 and 224, so two names are returned.
        for (size_t i = 0; i < archive.getNumEntries() && 32 + 64 * (i + 1) <= archiveBytes.getSize(); ++i)
        {
            const auto* field = data + 32 + 64 * i;
            // The name ends at the first zero byte. If there is none, std::find returns the end of
            // the record and all 64 bytes are taken, so the search does not run into the next
            // record.
            names.emplace_back (field, std::find (field, field + 64, '\0'));
        }

        return names;
    }

    // A missing entry and bytes that are not a PNG both give a null image, which callers can tell
    // by isValid.
    juce::Image decode (const std::string& name) const
    {
        unsigned size = 0;
        const auto* bytes = archive.getEntry (name.c_str(), &size);

        if (bytes == nullptr)
            return {};

        // The last argument makes the stream read the archive's bytes in place, without a copy, so
        // they must stay valid until decoding has finished.
        juce::MemoryInputStream stream (bytes, size, false);
        juce::PNGImageFormat png;
        // canUnderstand consumes the first bytes to look at the signature, so the stream is
        // rewound before decodeImage reads the picture from its start.
        return png.canUnderstand (stream) && stream.setPosition (0) ? png.decodeImage (stream) : juce::Image();
    }

    /** The text of the entry's PNG "Title" chunk, empty when it has none. */
    std::string pngTitle (const std::string& name) const
    {
        unsigned size = 0;
        const auto* bytes = static_cast<const unsigned char*> (archive.getEntry (name.c_str(), &size));

        if (bytes == nullptr || size < 8)
            return {};

        // PNG stores its numbers highest byte first: the bytes 0, 0, 1, 4 read as 260. Widening
        // before the shift keeps a top byte of 128 or more from reaching the sign bit of an int.
        const auto readWord = [bytes] (size_t at) {
            return (size_t) bytes[at] << 24 | (size_t) bytes[at + 1] << 16 | (size_t) bytes[at + 2] << 8
                   | bytes[at + 3];
        };

        // After the signature, each chunk is its length, its type, its data and a checksum.
        for (size_t at = 8; at + 12 <= size;)
        {
            const auto length = readWord (at);

            // The length comes from the file and may be larger than what is left. The loop
            // condition guarantees at + 12 <= size, so this subtraction cannot go below zero,
            // whereas adding a huge length to at could wrap where size_t has 32 bits.
            if (length > size - at - 12)
                break;

            const std::string type (reinterpret_cast<const char*> (bytes + at + 4), 4);
            const std::string data (reinterpret_cast<const char*> (bytes + at + 8), length);
            const std::string keyword ("Title");

            // The data of a tEXt chunk is a keyword, a zero byte and the text. Comparing the zero
            // byte as well keeps a longer keyword such as "Titles" from matching, and the text
            // then starts after those six bytes.
            if (type == "tEXt" && data.compare (0, keyword.size() + 1, keyword + '\0') == 0)
                return data.substr (keyword.size() + 1);

            // Length, type and checksum take four bytes each, so a chunk at 8 with 10 bytes of
            // data is followed by one at 30.
            at += 12 + length;
        }

        return {};
    }

    juce::File archiveFile;
    ZTFileDataProvider files;
    // Declared after files, whose address it is given in SetUp, so it is destroyed first and its
    // provider outlives it.
    ZTUnarchiver archive;
    juce::MemoryBlock archiveBytes;
};
} // namespace

TEST_F (AssetArchiveTest, HoldsExactlyTheEditorsEntriesSortedByName)
{
    auto expected = std::vector<std::string> { fontEntry };

    for (const auto& [name, picture] : expectedPictures())
        expected.push_back (name);

    // The font was put in front, so the list needs sorting even though the map yields its names in
    // order. Strings compare by byte value, which places the capital L before the lower-case
    // picture names.
    std::sort (expected.begin(), expected.end());
    // Comparing whole lists makes a missing, extra, repeated or misplaced entry fail alike.
    EXPECT_EQ (entryNames(), expected);
}

TEST_F (AssetArchiveTest, EveryPictureIsAPngOfTheSizeItIsDrawnAt)
{
    for (const auto& [name, picture] : expectedPictures())
    {
        SCOPED_TRACE (name);
        const auto image = decode (name);
        // Fatal, because a null image has no size worth comparing. The size checks below are not,
        // so one run can list several pictures of the wrong size.
        ASSERT_TRUE (image.isValid());

        if (picture.width != 0)
        {
            EXPECT_EQ (image.getWidth(), picture.width);
            EXPECT_EQ (image.getHeight(), picture.height);
        }
    }
}

TEST_F (AssetArchiveTest, EachSoundPictureShowsTheRowItIsListedUnder)
{
    // The artwork writes the list name it drew into each sound picture. The editor finds the pictures by
    // stem, and two rows carry each other's stem, so a picture drawn after its stem shows the wrong sound.
    for (int sound = 0; sound < SoundTable::numSounds; ++sound)
    {
        // Both the row name and the picture names come from SoundTable rather than soundStems, so
        // the test follows the editor's own mapping, including the two rows with exchanged stems.
        const auto row = SoundTable::getListName (sound).toStdString();

        for (const auto& name : { SoundTable::getPadPictureName (sound),
                                  SoundTable::getListIconName (sound),
                                  SoundTable::getLargePictureName (sound) })
        {
            SCOPED_TRACE (name);
            // A picture without a title yields an empty string, so it fails against a row that has
            // a name.
            EXPECT_EQ (pngTitle (name.toStdString()), row);
        }
    }
}

TEST_F (AssetArchiveTest, EveryPictureIsStoredWithItsRowsUnfiltered)
{
    // Undoing row filters was most of the decoding the window does as it opens.
    for (const auto& [name, picture] : expectedPictures())
    {
        SCOPED_TRACE (name);
        unsigned size = 0;
        const auto* bytes = archive.getEntry (name.c_str(), &size);
        const auto types = PngRowFilters::getRowFilterTypes (bytes, size);
        // With no rows at all, the comparison below would hold as 0 == 0, so an empty result is
        // ruled out first.
        ASSERT_FALSE (types.isEmpty());
        // Type 0 is PNG's "None" filter. A single row of another type makes the count fall short
        // of the number of rows.
        EXPECT_EQ (std::count (types.begin(), types.end(), 0), types.size());
    }
}

TEST_F (AssetArchiveTest, TheEditorsReaderDecodesEveryPictureToTheFrameworksPixels)
{
    // Works on the same file, separately from archive. The two images compared below thus come
    // through different readers, one ending in the framework's decoder and the other in
    // loadArchiveImage.
    ZTStreamingUnarchiver reader { archiveFile };

    for (const auto& [name, picture] : expectedPictures())
    {
        SCOPED_TRACE (name);
        const auto expected = decode (name);
        const auto image = loadArchiveImage (reader, name.c_str());
        ASSERT_TRUE (image.isValid());
        // Fatal, because the row loop takes width and height from image for both sides and would
        // read past the end of a smaller expected picture.
        ASSERT_EQ (image.getBounds(), expected.getBounds());
        EXPECT_EQ (image.getFormat(), expected.getFormat());

        const juce::Image::BitmapData ours (image, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData theirs (expected, juce::Image::BitmapData::readOnly);
        // Both rows are compared over one byte count, which is only right when a pixel takes the
        // same number of bytes in each.
        ASSERT_EQ (ours.pixelStride, theirs.pixelStride);
        // Differing rows are counted instead of reported one by one, so a bad picture gives one
        // failure that shows how much of it is wrong. Only width times pixelStride bytes of a line
        // are compared, which leaves out any padding after the last pixel.
        int numDifferentRows = 0;

        // The stored (premultiplied) bytes, which is what drawing reads.
        for (int y = 0; y < image.getHeight(); ++y)
            numDifferentRows += std::memcmp (ours.getLinePointer (y),
                                             theirs.getLinePointer (y),
                                             static_cast<size_t> (image.getWidth() * ours.pixelStride))
                                        != 0
                                    ? 1
                                    : 0;

        EXPECT_EQ (numDifferentRows, 0);
    }
}

TEST_F (AssetArchiveTest, PicturesKeepTheGroundsTheirDrawingCodeNeeds)
{
    // One pixel to probe in one picture. isOpaqueAndLight chooses between the two grounds: fully
    // opaque and bright, or fully transparent.
    struct Case
    {
        const char* name;
        float x, y; // in parts of the picture's size
        bool isOpaqueAndLight;
        const char* why;
    };

    const Case cases[] = {
        { "reverb_label.png", 0.0f, 0.0f, false, "labels lie over the panel art" },
        { "preset_label.png", 0.99f, 0.99f, false, "labels lie over the panel art" },
        { "tambrix_title.png", 0.0f, 0.99f, false, "the title lies over the title strip" },
        { "zeltr_logo.png", 0.0f, 0.0f, false, "the logo lies over the title strip" },
        { "i_pad_01_bassdrum_mallet.png", 0.02f, 0.02f, false, "the pad picture is a disc inside the gain ring" },
        { "knob_big.png", 0.0f, 0.0f, false, "plates lie over the panels" },
        { "pad_gain_btn_bg.png", 0.02f, 0.02f, false, "plates lie over the pad tile" },
        { "list_scale9.png", 0.5f, 0.5f, true, "the centre pixel fills the list under dark row text" },
        { "reverb_select.png", 0.5f, 0.5f, true, "the chosen row's name is drawn on it in dark" },
        { "preset_select.png", 0.5f, 0.5f, true, "the preset name is drawn on it in black" },
        { "pad_background_3.png", 0.1f, 0.08f, true, "the note name is drawn in the top-left corner in dark" },
        { "pad_background_7.png", 0.1f, 0.08f, true, "the note name is drawn in the top-left corner in dark" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + ": " + c.why);
        const auto image = decode (c.name);
        ASSERT_TRUE (image.isValid());
        // Scaling by the size less one keeps a fraction of 1 on the last pixel instead of one past
        // it. In a pad background of 298 by 260, the fractions 0.1 and 0.08 probe pixel (30, 21).
        const auto pixel = image.getPixelAt (juce::roundToInt (c.x * (float) (image.getWidth() - 1)),
                                             juce::roundToInt (c.y * (float) (image.getHeight() - 1)));

        if (c.isOpaqueAndLight)
        {
            // Both conditions matter: a bright but partly transparent pixel would let what lies
            // behind darken the ground under dark text.
            EXPECT_EQ (pixel.getAlpha(), 255);
            EXPECT_GT (pixel.getPerceivedBrightness(), 0.6f);
        }
        else
        {
            // Only alpha counts here, since the colour of a fully transparent pixel is not seen.
            EXPECT_EQ (pixel.getAlpha(), 0);
        }
    }
}

TEST_F (AssetArchiveTest, PicturesFitTheLayoutAroundThem)
{
    // Naturally sized pictures move the editor's layout: sizes in design units (half the pixels).
    const auto designWidth = [this] (const char* name) { return (float) decode (name).getWidth() / 2.0f; };
    const auto designHeight = [this] (const char* name) { return (float) decode (name).getHeight() / 2.0f; };

    // One edge that must not cross another. The comparison is "less or equal", so a picture that
    // exactly touches its limit passes.
    struct Case
    {
        float value, limit; // value must not pass limit
        const char* why;
    };

    const auto reverbHeight = designHeight ("reverb_background.png");
    const auto testCard = decode ("tv_testbild.png");
    const auto flicker = decode ("tv_flimmer.png");
    const auto frame = decode ("list_scale9.png");

    // Most values are a fixed start plus the picture's size in design units: a tone label 80
    // pixels high is 40 units and ends at 8 + 40 = 48, which passes, while 82 pixels end at 49 and
    // fail. The logo row has the picture on the limit side: 400 - height - 34 must be at least
    // 328, which allows 38 units or 76 pixels. The list frame is compared in full pixels, not
    // halved.
    const Case cases[] = {
        { reverbHeight / 2.0f + 10.0f + designHeight ("dirt_label.png"),
          215.0f,
          "dirt label ends above the dirt button" },
        { 8.0f + designHeight ("tone_label.png"), 48.0f, "tone label ends above its knobs" },
        { 8.0f + designHeight ("reverb_label.png"), 42.0f, "reverb label ends above the room button" },
        { 905.0f + designWidth ("preset_label.png"), 954.0f, "preset label ends before the preset bar" },
        { designWidth ("master_label.png"), 142.0f, "master label fits between the eyes" },
        { 328.0f, 400.0f - designHeight ("zeltr_logo.png") - 34.0f, "logo starts below the dial" },
        { 173.0f + designHeight ("velocity_label.png"), 197.0f, "velocity label ends above its knobs" },
        { 11.0f + designHeight ("instrument_settings_label.png"), 69.0f, "page title ends above the knobs" },
        { 258.0f + designWidth ("instrument_settings_label.png"), 560.0f, "page title ends before the back button" },
        { designWidth ("instr_background.png"), 601.0f, "backdrop stays inside the popup" },
        { (float) testCard.getWidth() / 2.0f, 107.0f, "test card fits the television" },
        { (float) testCard.getHeight() / 2.0f, 76.0f, "test card fits the television" },
        { (float) frame.getWidth(), 31.0f, "list frame corners leave the dirt list room for four rows" },
        { designWidth ("pad_gain_btn_bg.png"), 88.0f, "gain plate stays inside its knob" },
        { designWidth ("i_pad_01_bassdrum_mallet.png"), 88.0f, "pad picture stays inside the gain knob" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_LE (c.value, c.limit);
    }

    // These two need equality rather than a limit, so they stand outside the table.
    EXPECT_EQ (frame.getWidth(), frame.getHeight()) << "nine-piece corners are drawn square";
    EXPECT_EQ (flicker.getBounds(), testCard.getBounds()) << "the flicker is stretched over the test card";
}

TEST_F (AssetArchiveTest, FontLoadsAndCoversTheEditorsText)
{
    unsigned size = 0;
    const auto* bytes = archive.getEntry (fontEntry, &size);
    // Fatal, since the typeface is built straight from these bytes.
    ASSERT_NE (bytes, nullptr);

    const auto typeface = juce::Typeface::createSystemTypefaceFor (bytes, size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Londrina Solid Light");

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    const juce::String text ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/#.:%- Pan center dB ms s inf CENT v1.0.1");
    typeface->getGlyphPositions (text, glyphs, offsets);
    // The loop below pairs glyphs[i] with text[i], which is only valid when the font gives exactly
    // one glyph per character. Merged characters would shift the pairs and blame the wrong letter.
    ASSERT_EQ (glyphs.size(), text.length());

    // Glyph 0 is the font's "missing" box.
    for (int i = 0; i < glyphs.size(); ++i)
    {
        if (text[i] != ' ')
        {
            EXPECT_NE (glyphs[i], 0) << "no glyph for '" << juce::String::charToString (text[i]) << "'";
        }
    }
}
