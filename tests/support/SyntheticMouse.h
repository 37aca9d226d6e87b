/*
 * Builds mouse events and wheel movements in memory, so that a test can call a component's mouse
 * callbacks directly, without a real pointer. Both overloads of at end in one constructor call;
 * alt supplies modifiers for it, and wheel the second argument of mouseWheelMove.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events made up for a component, to be passed straight to its own mouse callbacks. */
namespace SyntheticMouse
{
inline juce::MouseEvent
at (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods = {}, int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    // Position and time go in twice, as the event's own and as the mouse-down's, so the distance
    // from the drag start is zero in each event. A control that follows a drag must remember the
    // previous position itself.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             now,
                             position,
                             now,
                             numberOfClicks,
                             false);
}

inline juce::MouseEvent at (juce::Component& component, float x, float y, juce::ModifierKeys mods = {})
{
    return at (component, { x, y }, mods);
}

inline juce::ModifierKeys alt()
{
    // The left button is included because the default modifiers are empty and hold no button.
    return juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
}

inline juce::MouseWheelDetails wheel (float deltaY, float deltaX = 0.0f)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}
} // namespace SyntheticMouse
