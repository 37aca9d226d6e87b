/*
 * Shows a panel over a host, with an optional plate beneath it, and builds its frame from pieces
 * of one picture. setup has to come first, because show needs the host. show adds the plate and
 * the panel and calls resized, which fits the plate to the host and bakes the background that
 * paint then draws. A press on the plate ends in close, which takes both off again.
 */
#include "widgets/ZTPopupView.h"

void ZTPopupView::setup (juce::Component* newHost,
                         juce::Image frameImage,
                         juce::Colour plateColour,
                         juce::Colour newCentreColour,
                         bool shouldShowPlate)
{
    background.fillColour = juce::Colour();
    background.delegate = this;
    host = newHost;
    centreColour = newCentreColour;
    // Has to follow the line that stores centreColour, because a valid image overwrites that
    // colour with its own middle pixel.
    setFrameImage (frameImage);
    plate.delegate = this;
    plate.colour = plateColour;
    showPlate = shouldShowPlate;
}

void ZTPopupView::setFrameImage (juce::Image image)
{
    if (! image.isValid())
    {
        cornerWidth = 5.0f;
        hasFrame = false;
        return;
    }

    // A 40 by 40 picture gives corners of 20 by 20 pixels, drawn 10 wide and 10 high, and edge
    // strips two pixels thick from around the middle, which are stretched to length. The drawn
    // corner size comes from the picture's width alone.
    const auto a = image.getWidth() / 2;
    const auto b = image.getHeight() / 2;
    cornerWidth = static_cast<float> (a) * 0.5f;

    // Sub-images share the picture's pixels; areas reaching outside a tiny picture are clipped.
    topLeft = image.getClippedImage ({ 0, 0, a, b });
    left = image.getClippedImage ({ 0, b - 2, a, 2 });
    bottomLeft = image.getClippedImage ({ 0, b, a, b });
    top = image.getClippedImage ({ a - 1, 0, 2, b });
    bottom = image.getClippedImage ({ a - 1, b, 2, b });
    topRight = image.getClippedImage ({ a, 0, a, b });
    right = image.getClippedImage ({ a, b - 1, a, 2 });
    bottomRight = image.getClippedImage ({ a, b, a, b });

    centreColour = image.getPixelAt (a, b);
    hasFrame = true;
}

void ZTPopupView::paint (juce::Graphics& g)
{
    background.draw (g, static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

void ZTPopupView::resized()
{
    if (host != nullptr)
        plate.setBounds (0, 0, host->getWidth(), host->getHeight());

    background.bake (*this, static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

void ZTPopupView::show()
{
    if (host == nullptr)
        return;

    if (showPlate)
    {
        plate.setVisible (true);
        // The plate goes in before the popup, whose own toFront then leaves it above the plate.
        host->addAndMakeVisible (plate);
        plate.toFront (false);
    }

    setVisible (true);
    host->addAndMakeVisible (this);
    toFront (false);

    // Called directly because setting unchanged bounds would not trigger it; the plate takes the
    // host's present size and the background is baked again.
    resized();
    repaint();
}

void ZTPopupView::close()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    // Both were added to the same host, so the popup's parent is the plate's too. Removal only
    // detaches them, and a later show can add them again.
    if (showPlate)
        parent->removeChildComponent (&plate);

    parent->removeChildComponent (this);
}

void ZTPopupView::plateClicked (ZTPlateView*)
{
    close();
}

void ZTPopupView::drawBackground (juce::Graphics& g, float w, float h)
{
    const auto c = cornerWidth;

    if (! hasFrame)
    {
        g.setColour (centreColour);
        g.fillAll();
        return;
    }

    // Images are drawn with the current opacity, so alpha left over from an earlier colour would
    // fade the frame.
    g.setOpacity (1.0f);

    const auto piece = [&g] (const juce::Image& image, float x, float y, float width, float height)
    {
        // A popup smaller than its corners would otherwise draw mirrored pieces.
        if (image.isValid() && width > 0.0f && height > 0.0f)
            g.drawImage (image, { x, y, width, height }, juce::RectanglePlacement::stretchToFit);
    };

    // Corners keep the size c while the strips take what is left. With c = 5 and a 100 by 60
    // popup, the top strip starts at x 5 and is 90 long, and the left one starts at y 5 and is 50
    // long. At 10 by 10 nothing remains for strips or centre.
    piece (topLeft, 0.0f, 0.0f, c, c);
    piece (top, c, 0.0f, w - 2.0f * c, c);
    piece (topRight, w - c, 0.0f, c, c);
    piece (right, w - c, c, c, h - 2.0f * c);
    piece (bottomRight, w - c, h - c, c, c);
    piece (bottom, c, h - c, w - 2.0f * c, c);
    piece (bottomLeft, 0.0f, h - c, c, c);
    piece (left, 0.0f, c, c, h - 2.0f * c);

    g.setColour (centreColour);

    if (w > 2.0f * c && h > 2.0f * c)
        g.fillRect (juce::Rectangle<float> (c, c, w - 2.0f * c, h - 2.0f * c));
}
