/*
 * Builds the style records for the editor's labels, lists and list buttons from fixed numbers plus
 * a font or image from the archive. Two local helpers hold what the lists share, and the public
 * functions override the fields that differ. Nothing is kept between calls, so each public
 * function asks the archive again.
 */
#include "editor/EditorStyles.h"

#include "storage/ArchiveAssets.h"

namespace
{
// The kerning factor is a proportion of the font height, so rows 14 high get 0.7 extra between
// letters.
juce::Font loadLabelFont (ZTStreamingUnarchiver& archive)
{
    return loadArchiveFont (archive, "LondrinaSolid-Light.ttf").withExtraKerningFactor (0.05f);
}

ZTListItemStyle makeListItemStyle (ZTStreamingUnarchiver& archive, float height, juce::Colour textColour, float offsetX)
{
    // The colour, the 18 and the default font only fill the constructor; the lines below replace
    // them.
    ZTListItemStyle style (
        ZTTextStyle (juce::Colour (0xff020202), 18.0f, juce::Font()), juce::Image(), 10.0f, 10.0f, 0.0f);
    auto& text = style.textStyle;
    text.font = loadLabelFont (archive).withHeight (height);
    text.height = height;
    text.textColour = textColour;
    text.cornerRadius = 0.0f;
    // A default colour is fully transparent, so a plain row has no plate; black at about 25% marks
    // a selected row and 13% a pressed one.
    text.backgroundColour = juce::Colour();
    text.selectedBackgroundColour = juce::Colour (0x40000000);
    text.pressedBackgroundColour = juce::Colour (0x20000000);
    text.placement = ZTPlacement::left;
    text.offsetX = offsetX;
    text.offsetY = 0.0f;
    return style;
}

ZTListStyle makeFramedListStyle (ZTListButton* button)
{
    ZTScrollBarStyle scrollBar;
    scrollBar.backgroundColour = juce::Colour();
    scrollBar.trackColour = juce::Colour (0xa0202020);
    scrollBar.thumbColour = juce::Colour (0xa0ffffff);
    scrollBar.thickness = 5.0f;
    scrollBar.cornerRadius = 3.0f;
    scrollBar.trackWidthFraction = 1.0f;

    // Rows stay 20 high unless the caller sets rowHeight, and the frame image is empty until the
    // caller fills it.
    ZTListStyle style (button, juce::Image(), 20.0f, juce::Colour (0x7f000000), scrollBar);
    style.columnSpacing = 2.0f;
    style.rowSpacing = 2.0f;
    style.columns = 1;
    return style;
}
} // namespace

ZTTextStyle makeKnobLabelStyle (ZTStreamingUnarchiver& archive)
{
    ZTTextStyle style (juce::Colour (0xd0040404), 30.0f, loadLabelFont (archive));
    style.offsetX = 0.0f;
    style.offsetY = 15.0f;
    return style;
}

ZTListItemStyle makeMainListItemStyle (ZTStreamingUnarchiver& archive)
{
    return makeListItemStyle (archive, 14.0f, juce::Colour (0xff020202), 5.0f);
}

ZTListItemStyle makeInstrumentListItemStyle (ZTStreamingUnarchiver& archive)
{
    return makeListItemStyle (archive, 16.0f, juce::Colour (0xe0020202), 10.0f);
}

ZTListStyle makeMainListStyle (ZTStreamingUnarchiver& archive, ZTListButton* button)
{
    auto style = makeFramedListStyle (button);
    style.frameImage = loadArchiveImage (archive, "list_scale9.png");
    style.plateColour = juce::Colour (0x10000000);
    return style;
}

ZTListStyle makeInstrumentListStyle (ZTStreamingUnarchiver& archive)
{
    auto style = makeFramedListStyle (nullptr);
    style.rowHeight = 26.0f;
    style.frameImage = loadArchiveImage (archive, "list_scale9.png");
    style.scrollable = true;
    style.scrollBarStyle.cornerRadius = 0.0f;
    style.scrollBarStyle.trackWidthFraction = 0.2f;
    // Track and thumb share one opaque grey here, so colour does not tell them apart.
    style.scrollBarStyle.trackColour = juce::Colour (0xff3c3c3c);
    style.scrollBarStyle.thumbColour = juce::Colour (0xff3c3c3c);
    style.scrollBarStyle.thickness = 10.0f;
    return style;
}

ZTListButtonStyle makeListButtonStyle (ZTStreamingUnarchiver& archive)
{
    ZTListButtonStyle style;
    style.textColour = juce::Colour (0xff020202);
    style.pressedTextColour = juce::Colour (0xff202020);
    // No height is set here, unlike the list rows, so the font keeps the size it was loaded with.
    style.font = loadLabelFont (archive);
    return style;
}
