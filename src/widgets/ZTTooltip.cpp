/*
 * Places, fades and paints a small text bubble. Showing it attaches it to a host component, works
 * out its corner from the target's position and starts the timer; from then on each tick moves
 * fadeLevel up or down according to shown and derives the opacity from it. The text is emptied on
 * every showing, so it has to be set after the call, not before.
 */
#include "widgets/ZTTooltip.h"

#include "widgets/ZTPlacement.h"
#include "widgets/ZTTooltipParent.h"

ZTTooltip::ZTTooltip()
{
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
}

ZTTooltip::~ZTTooltip()
{
    stopTimer();
}

void ZTTooltip::paint (juce::Graphics& g)
{
    drawBubble (g);
    drawBubbleText (g);
}

void ZTTooltip::drawBubble (juce::Graphics& g)
{
    const auto t = outlineThickness;
    const auto r = cornerRadius;
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    if (r > 0.0f)
    {
        // The outline is a full rounded shape with the fill laid over it, inset by the thickness,
        // so a translucent fill lets the outline colour show through. The outer radius is larger
        // by half the thickness: 2.25 for the default 2.0 and 0.5.
        g.setColour (outlineColour);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, t / 2.0f + r);
        g.setColour (fillColour);
        // Keeps the inner size from going negative when the bubble is smaller than twice the
        // outline.
        g.fillRoundedRectangle (t, t, juce::jmax (0.0f, w - 2.0f * t), juce::jmax (0.0f, h - 2.0f * t), r);
        return;
    }

    g.fillAll (fillColour);
    g.setColour (outlineColour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);
}

void ZTTooltip::drawBubbleText (juce::Graphics& g)
{
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, getLocalBounds(), juce::Justification (justification), true);
}

void ZTTooltip::showFor (juce::Component* target,
                         int width,
                         int height,
                         int placement,
                         float gap,
                         juce::Point<float> offset,
                         int newJustification)
{
    justification = newJustification;
    shown = true;
    text.clear();

    if (target != nullptr)
    {
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);

        auto* topLevel = target->getTopLevelComponent();
        auto* current = target;
        juce::Component* host = nullptr;
        double sx = 0.0;
        double sy = 0.0;

        for (;;)
        {
            // Each level adds its offset within its parent, which turns the target's corner into
            // the coordinates of the ancestor found as host.
            sx += current->getX();
            sy += current->getY();
            auto* parent = current->getParentComponent();

            if (parent != nullptr && dynamic_cast<ZTTooltipParent*> (parent) != nullptr)
            {
                host = parent;
                break;
            }

            if (parent == nullptr || parent == topLevel)
            {
                host = current;
                break;
            }

            current = parent;
        }

        host->addAndMakeVisible (this);
        toFront (false);

        const auto tw = static_cast<double> (target->getWidth());
        const auto th = static_cast<double> (target->getHeight());
        const auto w = static_cast<double> (width);
        const auto h = static_cast<double> (height);
        const auto g = static_cast<double> (gap);
        const auto cx = sx + tw / 2.0 + offset.x;
        const auto cy = sy + th / 2.0 + offset.y;
        // The gap is measured from the target's edge, not its centre. A target 40 wide at 100 has
        // cx = 120; with gap 5 and a bubble 60 wide, leftOf is 35, so the bubble ends at 95, and
        // rightOf is 145.
        const auto leftOf = cx - g - tw / 2.0 - w;
        const auto rightOf = cx + g + tw / 2.0;
        const auto aboveOf = cy - g - th / 2.0 - h;
        const auto belowOf = cy + g + th / 2.0;
        // Centred on the target by default; a placement code replaces only the axes it moves.
        double x = cx - w / 2.0;
        double y = cy - h / 2.0;

        switch (placement)
        {
            case ZTPlacement::above:
                y = aboveOf;
                break;
            case ZTPlacement::right:
                x = rightOf;
                break;
            case ZTPlacement::below:
                y = belowOf;
                break;
            case ZTPlacement::left:
                x = leftOf;
                break;
            case ZTPlacement::aboveLeft:
                x = leftOf;
                y = aboveOf;
                break;
            case ZTPlacement::aboveRight:
                x = rightOf;
                y = aboveOf;
                break;
            case ZTPlacement::belowLeft:
                x = leftOf;
                y = belowOf;
                break;
            case ZTPlacement::belowRight:
                x = rightOf;
                y = belowOf;
                break;
            default:
                break;
        }

        // Truncated toward zero, as the bubble's corner always was.
        setBounds (static_cast<int> (x), static_cast<int> (y), width, height);
    }

    startTimer (16);
}

void ZTTooltip::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void ZTTooltip::timerCallback()
{
    if (shown)
    {
        // Rises past 1 on purpose of the alpha clamp below: at a step of 0.1 the bubble is opaque
        // after about 10 ticks, and from 1.5 it stays opaque for about 5 more ticks after shown is
        // cleared.
        fadeLevel = juce::jmin (1.5f, fadeLevel + fadeStep);
    }
    else
    {
        if (fadeLevel == 0.0f)
        {
            stopTimer();
            return;
        }

        fadeLevel = juce::jmax (0.0f, fadeLevel - fadeStep);
    }

    setAlpha (juce::jmin (fadeLevel, 1.0f));

    // The comparison with zero is exact because jmax above clamps to 0.0f itself.
    if (fadeLevel == 0.0f)
        stopTimer();
}
