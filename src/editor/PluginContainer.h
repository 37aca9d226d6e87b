#pragma once

#include "widgets/ZTBackground.h"
#include "widgets/ZTTooltipParent.h"

class ZTStreamingUnarchiver;

/** The editor's 1176 x 400 design surface: parent of every control of the main view, owner of its static
    artwork (background, section panels, labels, title, logo, version text and the V line) and host of the value
    tooltip. The artwork and the children's plates and labels are baked at twice the size on every change of
    size; paint copies the baked picture. Message thread only.
*/
class PluginContainer final : public juce::Component, public ZTBackground::Delegate, public ZTTooltipParent
{
public:
    PluginContainer() = default;

    /** Loads the thirteen section pictures and "background.png"; the archive is not kept. A missing picture
        is not drawn and counts as 0 x 0 wherever a position depends on its size.
    */
    void loadSectionImages (ZTStreamingUnarchiver& archive);

    void drawBackground (juce::Graphics& g, float width, float height) override;

    /** Black, then the baked picture; only black before the first bake. */
    void paint (juce::Graphics& g) override;

    /** Bakes the artwork and every child's plate and label again. */
    void resized() override;

    /** The baked picture (null before the first bake). */
    const juce::Image& getBakedImage() const noexcept { return background.getCurrentImage(); }

private:
    ZTBackground background;
    juce::Image reverbBackground;
    juce::Image dirtBackground;
    juce::Image masterBackground;
    juce::Image presetsBackground;
    juce::Image toneBackground;
    juce::Image backgroundTitle;
    juce::Image reverbLabel;
    juce::Image dirtLabel;
    juce::Image masterLabel;
    juce::Image presetLabel;
    juce::Image toneLabel;
    juce::Image productTitle;
    juce::Image makerLogo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginContainer)
};
