#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset manager's one button: draws its normal, pressed or disabled image at a fixed size, centred,
    and reports a completed click (press and release inside it) to its delegate.

    Its enabled flag is its own, apart from juce::Component::setEnabled: a disabled button shows its disabled
    image and ignores the mouse. Without a normal image it draws a black square with its caption. Message
    thread only.
*/
class PMSimpleButton final : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClicked (PMSimpleButton* button) = 0;
    };

    PMSimpleButton() = default;

    /** Stores the images, the delegate (not owned) and the drawn size; (0, 0) stretches the image over the
        whole button. Does not repaint.
    */
    void setImages (const juce::Image& normal,
                    const juce::Image& pressedState,
                    const juce::Image& disabled,
                    Delegate* newDelegate,
                    juce::Point<float> newDrawnSize);

    /** setImages with the embedded pictures of those file names; a null disabledFile reuses the normal picture.
        A missing picture stays null, so the button draws its fallback.
    */
    void setArt (const char* normalFile,
                 const char* pressedFile,
                 const char* disabledFile,
                 Delegate* newDelegate,
                 juce::Point<float> newDrawnSize);

    /** Repaints when the flag changes; disabling also ends a press, so enabling starts from the normal image. */
    void setButtonEnabled (bool shouldBeEnabled);
    bool isButtonEnabled() const noexcept { return enabled; }
    bool isPressed() const noexcept { return pressed; }
    juce::Point<float> getDrawnSize() const noexcept { return drawnSize; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    // Text of the fallback drawing; nothing sets it yet.
    juce::String caption;
    juce::Image normalImage;
    juce::Image pressedImage;
    juce::Image disabledImage;
    juce::Point<float> drawnSize;
    Delegate* delegate = nullptr;
    bool enabled = true;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMSimpleButton)
};
