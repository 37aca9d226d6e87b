/*
 * Turns an image about its own centre and fits it to a rectangle's width with a single combined
 * transform.
 */
#include "widgets/ImageDrawing.h"

void drawImageRotated (
    juce::Graphics& g, const juce::Image& image, const juce::Rectangle<float> bounds, float opacity, float angle)
{
    g.setOpacity (opacity);

    if (! image.isValid() || g.isClipEmpty())
        return;

    const auto w = static_cast<float> (image.getWidth());
    const auto h = static_cast<float> (image.getHeight());
    const auto scale = bounds.getWidth() / w;

    // Rotation comes first, while the pivot still lies at (w / 2, h / 2) in image pixels; scaling
    // or moving earlier would shift it.
    g.drawImageTransformed (image,
                            juce::AffineTransform::rotation (angle, w / 2.0f, h / 2.0f)
                                .scaled (scale)
                                .translated (bounds.getX(), bounds.getY()));
}
