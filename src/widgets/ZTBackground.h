#pragma once

#include "widgets/ZTDynamicImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Bakes a container's static drawing (fill, background art, the delegate's drawing and the plates and
    labels of every ZTBackgroundElement below it) into one picture at twice the container's size.

    Held by value by its owner, which bakes from its resized and paints the result with draw. A container
    of zero or negative size bakes nothing and keeps no picture. Message thread only.
*/
class ZTBackground
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** Draws in the owner's own coordinates (g is scaled by 2); width and height are the owner's. */
        virtual void drawBackground (juce::Graphics& g, float width, float height) = 0;
    };

    ZTBackground() = default;

    /** Throws the previous picture away and bakes a new one of (int) (2w) by (int) (2h) pixels. */
    void bake (juce::Component& owner, float w, float h);

    /** Renders the visible ZTBackgroundElements among children (and below visible children that are no
        ZTBackgroundLayer) into target, each child at twice its position plus (x, y).
    */
    static void
    renderElements (const juce::Array<juce::Component*>& children, ZTDynamicImage* target, float x, float y);

    /** The baked picture, else fallbackImage (null until someone sets one). */
    const juce::Image& getCurrentImage() const noexcept;

    /** Draws the current image stretched into (0, 0, width, height); nothing when there is none. */
    void draw (juce::Graphics& g, float width, float height) const;

    ZTDynamicImage* getPicture() const noexcept { return picture.get(); }

    /** True when a picture was baked and bake (owner, w, h) would make one of the same pixel size. */
    bool isBakedAt (float w, float h) const noexcept;

    Delegate* delegate = nullptr;
    juce::Colour fillColour { 0xff7f7f7f };
    juce::Image backgroundImage;
    juce::Image fallbackImage;

private:
    std::unique_ptr<ZTDynamicImage> picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTBackground)
};
