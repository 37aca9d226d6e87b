/*
 * Paints a container's static art once at doubled size so that later draws only stretch a finished
 * picture. bake lays down the fill, the background art and the delegate's drawing, then hands the
 * picture to renderElements, which walks the child tree and lets each visible element it reaches
 * add itself, parents before their children.
 */
#include "widgets/ZTBackground.h"

#include "widgets/ZTBackgroundElement.h"
#include "widgets/ZTBackgroundLayer.h"

namespace
{
// Checked as floats first: converting NaN or a value beyond the int range would be undefined.
bool isBakeable (float w, float h) noexcept
{
    constexpr auto maxPictureSize = static_cast<float> (1 << 30);
    // NaN fails every comparison and is refused. A side of 0.5 gives 1 pixel; 0.4 gives 0.8, which
    // would truncate to 0.
    return w + w >= 1.0f && h + h >= 1.0f && w + w < maxPictureSize && h + h < maxPictureSize;
}
} // namespace

void ZTBackground::bake (juce::Component& owner, float w, float h)
{
    picture.reset();

    if (! isBakeable (w, h))
        return;

    const auto pictureWidth = static_cast<int> (w + w);
    const auto pictureHeight = static_cast<int> (h + h);

    picture = std::make_unique<ZTDynamicImage> (pictureWidth, pictureHeight, new DefaultPixelFilter());

    {
        // The enclosing block destroys g before the elements are rendered and the pixel access is
        // acquired anew.
        juce::Graphics g (picture->getImage());
        g.setColour (fillColour);
        g.fillAll();

        // Images are drawn at the current colour's opacity, which a transparent fill would leave at 0.
        g.setOpacity (1.0f);

        if (backgroundImage.isValid())
            g.drawImage (backgroundImage, { 0.0f, 0.0f, w + w, h + h }, juce::RectanglePlacement::stretchToFit);

        if (delegate != nullptr)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            delegate->drawBackground (g, w, h);
        }
    }

    renderElements (owner.getChildren(), picture.get(), 0.0f, 0.0f);
    picture->refreshPixelAccess();
}

void ZTBackground::renderElements (const juce::Array<juce::Component*>& children,
                                   ZTDynamicImage* target,
                                   float x,
                                   float y)
{
    // Iterates over its own copy: an element's drawing must not be able to disturb the walk.
    const auto copy = children;

    for (auto* child : copy)
    {
        // Skips the hidden child's whole subtree too.
        if (! child->isVisible())
            continue;

        const auto childX = static_cast<float> (child->getX());
        const auto childY = static_cast<float> (child->getY());

        // Offsets add up undoubled and are doubled only here: a child at (10, 5) in a parent at
        // (20, 0) lands at (60, 10).
        if (auto* element = dynamic_cast<ZTBackgroundElement*> (child))
            element->renderInto (*child, (childX + x) * 2.0f, (childY + y) * 2.0f, target);

        if (dynamic_cast<ZTBackgroundLayer*> (child) == nullptr)
            renderElements (child->getChildren(), target, x + childX, y + childY);
    }
}

bool ZTBackground::isBakedAt (float w, float h) const noexcept
{
    // Compares truncated sizes, so widths 100.2 and 100.4 both match a picture 200 pixels wide.
    return picture != nullptr && isBakeable (w, h) && picture->getImage().getWidth() == static_cast<int> (w + w)
           && picture->getImage().getHeight() == static_cast<int> (h + h);
}

const juce::Image& ZTBackground::getCurrentImage() const noexcept
{
    return picture != nullptr ? picture->getImage() : fallbackImage;
}

void ZTBackground::draw (juce::Graphics& g, float width, float height) const
{
    const auto& current = getCurrentImage();

    if (current.isValid())
        g.drawImage (current, { 0.0f, 0.0f, width, height }, juce::RectanglePlacement::stretchToFit);
}
