#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Counts the repaints a visible component asks for, through the framework's cached-image hook, which every
    repaint of the component passes before anything else; a repaint of a visible child reaches its parent's
    counter too. Install with RepaintCounter::install; the component owns the counter. While installed, the
    framework paints the component through paint below, which draws the component's own paint only, without
    its children.
*/
class RepaintCounter final : public juce::CachedComponentImage
{
public:
    static RepaintCounter& install (juce::Component& component)
    {
        auto* counter = new RepaintCounter (component);
        component.setCachedComponentImage (counter);
        return *counter;
    }

    int getCount() const noexcept { return count; }

    void paint (juce::Graphics& g) override { owner.paint (g); }
    bool invalidateAll() override { return ++count, true; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count, true; }
    void releaseResources() override {}

private:
    explicit RepaintCounter (juce::Component& component) : owner (component) {}

    juce::Component& owner;
    int count = 0;
};
