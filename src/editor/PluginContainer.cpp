/*
 * Paints the static backdrop of the main view: section panels, their labels, the titles and the
 * version text. Most positions are computed from the pixel sizes of the loaded pictures, so
 * replacing one picture, or missing it, also moves its neighbours. loadSectionImages() fills the
 * pictures and makes the container the background's delegate, so it has to run before the resize
 * that bakes them. paint() then only draws the background over black.
 */
#include "editor/PluginContainer.h"

#include "storage/ArchiveAssets.h"

#include <utility>

namespace
{
// Pixel sizes as floats; a missing picture is 0 x 0.
float widthOf (const juce::Image& image) noexcept
{
    return static_cast<float> (image.getWidth());
}

float heightOf (const juce::Image& image) noexcept
{
    return static_cast<float> (image.getHeight());
}

// A missing picture draws nothing, so callers need no check of their own.
void drawPicture (juce::Graphics& g, const juce::Image& image, float x, float y, float w, float h)
{
    if (image.isValid())
        g.drawImage (image, { x, y, w, h }, juce::RectanglePlacement::stretchToFit);
}

// Drawn at half its pixel size: the artwork is made at twice the design resolution.
void drawAtHalfSize (juce::Graphics& g, const juce::Image& image, float x, float y)
{
    drawPicture (g, image, x, y, widthOf (image) / 2.0f, heightOf (image) / 2.0f);
}
} // namespace

void PluginContainer::loadSectionImages (ZTStreamingUnarchiver& archive)
{
    // Pairs each image member with its file name through a pointer to member, so one loop can fill
    // them all. A new section picture needs a member, a row here and a draw call.
    const std::pair<juce::Image PluginContainer::*, const char*> pictures[] = {
        { &PluginContainer::reverbBackground, "reverb_background.png" },
        { &PluginContainer::dirtBackground, "dirt_background.png" },
        { &PluginContainer::masterBackground, "master_background.png" },
        { &PluginContainer::presetsBackground, "presets_background.png" },
        { &PluginContainer::toneBackground, "tone_background.png" },
        { &PluginContainer::backgroundTitle, "background_title.png" },
        { &PluginContainer::reverbLabel, "reverb_label.png" },
        { &PluginContainer::dirtLabel, "dirt_label.png" },
        { &PluginContainer::masterLabel, "master_label.png" },
        { &PluginContainer::presetLabel, "preset_label.png" },
        { &PluginContainer::toneLabel, "tone_label.png" },
        { &PluginContainer::productTitle, "tambrix_title.png" },
        { &PluginContainer::makerLogo, "zeltr_logo.png" },
    };

    for (const auto& [member, name] : pictures)
        this->*member = loadArchiveImage (archive, name);

    background.delegate = this;
    background.backgroundImage = loadArchiveImage (archive, "background.png");
}

void PluginContainer::drawBackground (juce::Graphics& g, float width, float height)
{
    // These are pixel sizes: half of one is the size on screen, a quarter is the distance to the
    // centre.
    const auto rw = widthOf (reverbBackground);
    const auto rh = heightOf (reverbBackground);
    const auto dw = widthOf (dirtBackground);
    const auto tw = widthOf (toneBackground);
    const auto mw = widthOf (masterBackground);

    // The panels start at x 607, right of the pad grid.
    drawAtHalfSize (g, reverbBackground, 607.0f, 2.0f);
    // Starts 2 units right of the reverb panel's drawn edge.
    drawAtHalfSize (g, toneBackground, rw / 2.0f + 607.0f + 2.0f, 2.0f);
    // Overlaps the reverb panel by 3 units and is drawn later, so it covers the seam: with a
    // reverb picture 400 pixels high, that panel ends at 202 and this one starts at 199.
    drawAtHalfSize (g, dirtBackground, 607.0f, rh / 2.0f - 1.0f);
    // Starts 2 units inside the dirt panel and is stretched 2 wider to make up for it, so its
    // right edge stays at 607 plus half of both picture widths.
    drawPicture (g,
                 masterBackground,
                 dw / 2.0f + 607.0f - 2.0f,
                 rh / 2.0f,
                 widthOf (masterBackground) / 2.0f + 2.0f,
                 heightOf (masterBackground) / 2.0f);

    const auto titleWidth = widthOf (backgroundTitle);
    const auto titleHeight = heightOf (backgroundTitle);
    // The offsets and the stretched size together leave 3 units free at the right and at the
    // bottom.
    drawPicture (g,
                 backgroundTitle,
                 width - titleWidth / 2.0f - 5.0f,
                 height - titleHeight / 2.0f - 1.0f,
                 titleWidth / 2.0f + 2.0f,
                 titleHeight / 2.0f - 2.0f);

    const auto presetsWidth = widthOf (presetsBackground);
    const auto presetsHeight = heightOf (presetsBackground);
    // Hangs from the right edge with 3.5 units free and ends at half the reverb height plus 1,
    // just past the top of the master panel.
    drawPicture (g,
                 presetsBackground,
                 width - presetsWidth / 2.0f - 3.5f,
                 rh / 2.0f - presetsHeight / 2.0f + 2.0f,
                 presetsWidth / 2.0f,
                 presetsHeight / 2.0f - 1.0f);

    // Labels centre on their sections; the dirt label on the reverb panel's centre, not the dirt panel's.
    drawAtHalfSize (g, reverbLabel, rw / 4.0f + 607.0f - widthOf (reverbLabel) / 4.0f, 8.0f);
    // With a reverb picture 300 wide and a label 80 wide, the centre is 607 + 75 = 682 and the
    // label starts at 662.
    drawAtHalfSize (g, dirtLabel, rw / 4.0f + 607.0f - widthOf (dirtLabel) / 4.0f, rh / 2.0f + 10.0f);
    drawAtHalfSize (g, toneLabel, rw / 2.0f + 607.0f + 2.0f + tw / 4.0f - widthOf (toneLabel) / 4.0f, 8.0f);
    // Fixed coordinates: unlike the other labels, this one does not follow any picture size.
    drawAtHalfSize (g, presetLabel, 905.0f, 149.0f);
    // Measured from the right edge, while its panel is measured from the dirt panel; the two line
    // up when the master panel ends at the right edge.
    drawAtHalfSize (g, masterLabel, width - mw / 4.0f - widthOf (masterLabel) / 4.0f, rh / 2.0f + 10.0f);
    drawAtHalfSize (
        g, productTitle, width - widthOf (productTitle) / 2.0f - 60.0f, height - heightOf (productTitle) / 2.0f - 2.0f);
    drawAtHalfSize (
        g, makerLogo, width - widthOf (makerLogo) / 2.0f - 18.0f, height - heightOf (makerLogo) / 2.0f - 34.0f);

    g.setColour (juce::Colour (0xff040404));
    g.setFont (10.0f);
    // The box ends 20 units from the right and 17 from the bottom, and the text is right-aligned,
    // so a longer version string grows to the left.
    g.drawText ("v1.0.1",
                static_cast<int> (width - 20.0f - 150.0f),
                static_cast<int> (height - 15.0f - 17.0f),
                150,
                15,
                juce::Justification::centredRight,
                true);

    // A V symmetric about x 748, 60 units to each side and 50 deep. Its coordinates are fixed, so
    // it stays put when the panel pictures change size.
    juce::Path line;
    line.startNewSubPath (688.0f, 232.0f);
    line.lineTo (748.0f, 282.0f);
    line.lineTo (808.0f, 232.0f);
    g.setColour (juce::Colour (0xff3a3829));
    g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PluginContainer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    background.draw (g, static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

// Several pictures are placed from the right and bottom edges, so the artwork has to be baked
// again for every new size.
void PluginContainer::resized()
{
    background.bake (*this, static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}
