#pragma once

#include "widgets/ZTBackgroundElement.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** An image push button that reports a click (a release inside its bounds, edges included) to its
    delegate. Not clickable: drawn at opacity 0.3 and never reports. Without a face image it draws a dark
    rounded rectangle (with the text "Button" when showFallbackText). Plate and label are baked by its
    container. Message thread only.
*/
class ZTButton : public juce::Component, public ZTBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClicked (ZTButton* source) = 0;
    };

    /** How a button that can't be clicked is drawn: its face, and a list button's text and icon. */
    static constexpr float unclickableOpacity = 0.3f;

    ZTButton() = default;
    ~ZTButton() override = default;

    /** The face drawn width by height, centred; down becomes the pressed face when it is a valid image. */
    void setImages (const juce::Image& normal, float width, float height, Delegate* newDelegate, juce::Image down);
    void setImage (const juce::Image& normal, float width, float height);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    virtual void drawFallback (juce::Graphics& g);

    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    juce::Image normalImage;
    juce::Image downImage;
    bool hasDownImage = false;
    Delegate* delegate = nullptr;
    bool showFallbackText = true;
    bool clickable = true;
    bool isDown = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTButton)
};
