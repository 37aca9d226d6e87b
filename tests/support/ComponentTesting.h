#pragma once

#include "support/SyntheticMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own step of its message loop (declared only inside its sources); true when it dispatched one.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Drives components as a user would, without a window: synthesised mouse events through the components'
    own callbacks, key presses, the pending async messages, and software rendering.
*/
namespace ComponentTesting
{
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<int> position, bool isDown)
{
    return SyntheticMouse::at (component,
                               position.toFloat(),
                               isDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                      : juce::ModifierKeys());
}

inline void press (juce::Component& component, juce::Point<int> position)
{
    component.mouseDown (makeMouseEvent (component, position, true));
}

inline void release (juce::Component& component, juce::Point<int> position)
{
    component.mouseUp (makeMouseEvent (component, position, false));
}

/** A press and release at position, in the component's own coordinates. */
inline void click (juce::Component& component, juce::Point<int> position)
{
    press (component, position);
    release (component, position);
}

/** A press and release at the component's centre. */
inline void click (juce::Component& component)
{
    click (component, component.getLocalBounds().getCentre());
}

/** Presses each character of text as a key. */
inline void type (juce::Component& component, const juce::String& text)
{
    for (auto c : text)
        component.keyPressed (juce::KeyPress (static_cast<int> (c), juce::ModifierKeys(), c));
}

inline void pressKey (juce::Component& component, int keyCode)
{
    component.keyPressed (juce::KeyPress (keyCode));
}

/** Delivers every message already posted (text-field notifications, change messages), without waiting. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** The component and its children painted by the software renderer at their own size. */
inline juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB,
                       juce::jmax (1, component.getWidth()),
                       juce::jmax (1, component.getHeight()),
                       true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** A solid image of one colour, standing in for artwork. */
inline juce::Image makeSolidImage (juce::Colour colour, int width = 8, int height = 8)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace ComponentTesting
