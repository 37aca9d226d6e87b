/*
 * Checks ZTDynamicImage at the level of single stored pixels: where writes land, how the filter
 * takes part, how fading works byte by byte, and what a picture without a size does. Expectations
 * are premultiplied ARGB words, read straight from the bitmap through pixelAt.
 */
#include "widgets/ZTDynamicImage.h"

#include <gtest/gtest.h>

namespace
{
/** Adds instead of storing, so a test can tell that writes pass through the filter. */
class AddingFilter final : public ZTPixelFilter
{
public:
    // Two writes of the same value leave twice that value, where a plain store would leave it
    // once.
    void writePixel (juce::uint32* destination, juce::uint32 pixel) override { *destination += pixel; }
};

/** The stored premultiplied word; Image::getPixelAt would unpremultiply it. */
juce::uint32 pixelAt (ZTDynamicImage& picture, int x, int y)
{
    // The coordinates must lie inside a valid picture, because getPixelPointer is used here
    // without any clamping.
    const juce::Image::BitmapData data (picture.getImage(), juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::uint32*> (data.getPixelPointer (x, y));
}
} // namespace

TEST (ZTDynamicImageTest, WritesPixelsThroughItsFilterClampedToThePicture)
{
    ZTDynamicImage picture (5, 4, nullptr);
    EXPECT_EQ (pixelAt (picture, 4, 3), 0u) << "a new picture is transparent";

    picture.plot (1, 1);
    EXPECT_EQ (pixelAt (picture, 1, 1), 0u) << "plot before setColour writes transparent";

    // Half-transparent red is stored with its red scaled by alpha: 0xff * 0x80 / 0xff = 0x80.
    picture.setColour (juce::Colour (0x80ff0000));
    EXPECT_EQ (picture.getDrawPixel(), 0x80800000u) << "premultiplied";

    struct Case
    {
        int x, y, expectedX, expectedY;
        const char* why;
    };

    const Case cases[] = {
        { 5, 4, 4, 3, "(width, height) lands on the bottom-right pixel" },
        { -3, 2, 0, 2, "a negative x lands on the left edge" },
        { 2, 1000, 2, 3, "far below lands on the bottom row" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Clearing first makes sure the value found was written by this case and not left by the
        // one before.
        picture.clear();
        picture.setPixel (c.x, c.y, 0xff00ff00u);
        EXPECT_EQ (pixelAt (picture, c.expectedX, c.expectedY), 0xff00ff00u);
    }

    // The sum has to start from zero for the two additions to give 0x02020202.
    picture.clear();
    picture.setFilter (new AddingFilter());
    picture.setPixel (0, 0, 0x01010101u);
    picture.setPixel (0, 0, 0x01010101u);
    EXPECT_EQ (pixelAt (picture, 0, 0), 0x02020202u);
}

TEST (ZTDynamicImageTest, FadesEachByteDownToZero)
{
    ZTDynamicImage picture (3, 2, nullptr);
    picture.setPixel (2, 1, 0x80402010u);

    picture.fade (0, 0);
    EXPECT_EQ (pixelAt (picture, 2, 1), 0x80402010u) << "no step, no change";

    picture.fade (0x10, 0x18);
    // Byte by byte: 0x80 - 0x10 = 0x70, 0x40 - 0x18 = 0x28, 0x20 - 0x18 = 0x08, and 0x10 - 0x18
    // stops at 0 without borrowing from its neighbour.
    EXPECT_EQ (pixelAt (picture, 2, 1), 0x70280800u) << "alpha by its step, colours by theirs, stopping at 0";

    picture.fade (255, 255);
    EXPECT_EQ (pixelAt (picture, 2, 1), 0u);
}

TEST (ZTDynamicImageTest, APictureOfNoSizeIgnoresEveryPixelOperation)
{
    // Zero width, zero height and negative sizes all give an invalid image. The calls below have
    // no result to compare; the test is that they return without touching memory.
    for (const auto size : { juce::Point<int> (0, 10), juce::Point<int> (10, 0), juce::Point<int> (-4, -4) })
    {
        SCOPED_TRACE (size.toString().toStdString());
        ZTDynamicImage picture (size.x, size.y, nullptr);
        EXPECT_FALSE (picture.getImage().isValid());
        picture.setColour (juce::Colours::white);
        picture.plot (0, 0);
        picture.setPixel (3, 3, 0xffffffffu);
        picture.fade (1, 1);
        picture.clear();
        picture.refreshPixelAccess();
    }
}
