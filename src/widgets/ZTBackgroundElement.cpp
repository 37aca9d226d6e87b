/*
 * Draws a control's plate, overlay and label into a picture kept at twice the on-screen size.
 * renderInto doubles the control's bounds and hands them, with the control's corner in the
 * picture, to the three drawing steps, which subclasses can override one by one. The setters only
 * store what to draw: they neither repaint nor bake, so a change shows after the container's next
 * bake.
 */
#include "widgets/ZTBackgroundElement.h"

ZTBackgroundElement::ZTBackgroundElement() : style (juce::Colour (0xff020202), 18.0f, juce::Font()) {}

void ZTBackgroundElement::drawPlate (juce::Graphics& g,
                                     const juce::Rectangle<float> bounds,
                                     const juce::Point<float> origin)
{
    if (! plate.isValid())
        return;

    // The plate's centre is put on the control's centre: with origin.x 20, a doubled width of 80
    // and a plate 60 wide, x is 20 + 40 - 30 = 30 before plateOffset.
    const auto x = origin.x + bounds.getWidth() / 2.0f - plateWidth / 2.0f + plateOffset.x;
    const auto y = origin.y + bounds.getHeight() / 2.0f - plateHeight / 2.0f + plateOffset.y;
    g.drawImageTransformed (plate, juce::AffineTransform::translation (x, y));
}

void ZTBackgroundElement::drawLabel (juce::Graphics& g,
                                     const juce::Rectangle<float> bounds,
                                     const juce::Point<float> origin)
{
    if (label.isEmpty())
        return;

    g.setFont (style.font);
    g.setColour (style.textColour);
    g.drawText (label, getLabelBounds (bounds, origin), ZTPlacement::getLabelJustification (style.placement), true);
}

void ZTBackgroundElement::drawOverlay (juce::Graphics&, const juce::Rectangle<float>, const juce::Point<float>) {}

void ZTBackgroundElement::renderInto (juce::Component& owner, float x, float y, ZTDynamicImage* target)
{
    if (target == nullptr || ! target->getImage().isValid())
        return;

    juce::Graphics g (target->getImage());
    // The base drawing uses only the size of these bounds. Their position is relative to the
    // direct parent, while origin also covers the parents further up.
    const auto bounds = (owner.getBounds() * 2).toFloat();
    const juce::Point<float> origin (x, y);

    // The order sets the stacking: the overlay covers the plate, and the label stays on top of
    // both.
    drawPlate (g, bounds, origin);
    drawOverlay (g, bounds, origin);
    drawLabel (g, bounds, origin);
}

juce::Rectangle<float> ZTBackgroundElement::getLabelBounds (const juce::Rectangle<float> bounds,
                                                            const juce::Point<float> origin)
{
    if (label.isEmpty())
        return {};

    // Measured with the same font that drawLabel sets, and not limited by the control, so a long
    // label may reach beyond both of its sides.
    const auto w = style.font.getStringWidthFloat (label);
    const auto h = style.height + 5.0f;
    const auto ox = origin.x;
    const auto oy = origin.y;
    const auto bw = bounds.getWidth();
    const auto bh = bounds.getHeight();
    juce::Point<float> corner;

    switch (style.placement)
    {
        case ZTPlacement::above:
            // For a doubled size of 80 by 40 at (100, 60), a label 50 wide and a style height of
            // 18, h is 23 and the corner is (115, 37).
            corner = { ox + bw / 2.0f - w / 2.0f, oy - h };
            break;
        case ZTPlacement::right:
            corner = { ox + bw, oy + bh / 2.0f - h / 2.0f };
            break;
        case ZTPlacement::below:
            corner = { ox + bw / 2.0f - w / 2.0f, oy + bh };
            break;
        case ZTPlacement::left:
            corner = { ox - w, oy + bh / 2.0f - h / 2.0f };
            break;
        case ZTPlacement::aboveLeft:
            corner = { ox, oy - h };
            break;
        case ZTPlacement::aboveRight:
            corner = { ox + bw - w, oy - h };
            break;
        case ZTPlacement::belowLeft:
            corner = { ox, oy + bh };
            break;
        case ZTPlacement::belowRight:
            corner = { ox + bw - w, oy + bh };
            break;
        case ZTPlacement::centred:
            corner = { ox + bw / 2.0f - w / 2.0f, oy + bh / 2.0f - h / 2.0f };
            break;
        default:
            break;
    }

    // The offsets are added after placement and are not doubled, so they count picture pixels.
    return { corner.x + style.offsetX, corner.y + style.offsetY, w, h };
}

void ZTBackgroundElement::setPlateAndLabel (const juce::Image& plateImage,
                                            const juce::String& labelText,
                                            const ZTTextStyle& labelStyle)
{
    // Goes through the virtual setter, so an override takes part and the stored plate size follows
    // the picture.
    setPlateImage (plateImage);
    label = labelText;
    style = labelStyle;
}

void ZTBackgroundElement::setPlateImage (const juce::Image& plateImage)
{
    plate = plateImage;
    // drawPlate centres with these stored sizes, so assigning plate directly without updating them
    // would misplace it.
    plateWidth = plate.isValid() ? static_cast<float> (plate.getWidth()) : 0.0f;
    plateHeight = plate.isValid() ? static_cast<float> (plate.getHeight()) : 0.0f;
}
