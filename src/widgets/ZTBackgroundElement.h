#pragma once

#include "widgets/ZTDynamicImage.h"
#include "widgets/ZTTextStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The static parts of a control (a plate picture centred on it and a text label beside it) that its
    container bakes into its background at twice its size. The control's own paint draws neither.

    Plates are drawn at their own pixel size, so plate art is made at twice its size on screen; label
    heights are in picture pixels. Message thread only.
*/
class ZTBackgroundElement
{
public:
    ZTBackgroundElement();
    virtual ~ZTBackgroundElement() = default;

    /** Draws the plate at its pixel size, centred on the doubled bounds placed at origin, moved by
        plateOffset; nothing without a plate.
    */
    virtual void drawPlate (juce::Graphics& g, const juce::Rectangle<float> bounds, const juce::Point<float> origin);

    /** Draws the label in getLabelBounds with the placement's justification; nothing for an empty label. */
    virtual void drawLabel (juce::Graphics& g, const juce::Rectangle<float> bounds, const juce::Point<float> origin);

    /** Drawn between plate and label; empty here. */
    virtual void drawOverlay (juce::Graphics& g, const juce::Rectangle<float> bounds, const juce::Point<float> origin);

    /** Draws plate, overlay and label of owner into target, with the control's corner at (x, y) in
        picture pixels. Nothing when target holds no image.
    */
    virtual void renderInto (juce::Component& owner, float x, float y, ZTDynamicImage* target);

    /** The label's rectangle in picture pixels for the doubled bounds placed at origin; (0, 0, 0, 0) for
        an empty label.
    */
    virtual juce::Rectangle<float> getLabelBounds (const juce::Rectangle<float> bounds,
                                                   const juce::Point<float> origin);

    virtual void
    setPlateAndLabel (const juce::Image& plateImage, const juce::String& labelText, const ZTTextStyle& labelStyle);

    /** Stores plateImage and takes its pixel size (0 by 0 for a null image). */
    virtual void setPlateImage (const juce::Image& plateImage);

    ZTTextStyle style;
    juce::Image plate;
    juce::String label;
    juce::Point<float> plateOffset;
    float plateWidth = 0.0f;
    float plateHeight = 0.0f;
};
