#pragma once

#include "widgets/ZTBackground.h"
#include "widgets/ZTBackgroundLayer.h"
#include "widgets/ZTPlateView.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A panel that opens on top of a host component, optionally above a dimming plate that covers the host
    and closes the popup when pressed. Its frame is cut from one nine-piece picture (made at twice the
    on-screen size) and baked, with the plates and labels of its controls, into its own background each
    time it is laid out or shown.

    Owners give it its bounds on the host before show. The host is not owned and must outlive the popup's
    time on it. Message thread only.
*/
class ZTPopupView : public juce::Component,
                    public ZTPlateView::Delegate,
                    public ZTBackground::Delegate,
                    public ZTBackgroundLayer
{
public:
    ZTPopupView() = default;
    ~ZTPopupView() override = default;

    /** Transparent background fill with this popup drawing it; the host; the centre colour; the frame
        (whose centre pixel replaces centreColour when given); the plate's colour; whether to use the plate.
    */
    void setup (juce::Component* newHost,
                juce::Image frameImage,
                juce::Colour plateColour,
                juce::Colour newCentreColour,
                bool shouldShowPlate);

    /** Cuts image into the nine frame pieces; a null image leaves the pieces and gives no frame. */
    void setFrameImage (juce::Image image);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Adds the plate (when used) and then the popup on top of the host, lays out and bakes again.
        Nothing without a host.
    */
    virtual void show();

    /** Takes the plate and the popup off their parent; nothing when the popup has no parent. */
    virtual void close();

    void plateClicked (ZTPlateView* source) override;
    void drawBackground (juce::Graphics& g, float width, float height) override;

    bool isShowing() const noexcept { return getParentComponent() != nullptr; }

    juce::Component* host = nullptr;
    ZTPlateView plate;
    ZTBackground background;
    bool hasFrame = false;
    juce::Colour centreColour;
    juce::Image top, left, right, bottom, topLeft, topRight, bottomLeft, bottomRight;
    float cornerWidth = 0.0f;
    bool showPlate = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTPopupView)
};
