/*
 * Shows one pad and owns its settings page, which reports sound changes back through
 * instrumentChanged(). setup() binds the controls and ends by setting up that page, which calls
 * back at once with the pad's current sound. After that, updateHitFlash() is the tick that fades
 * the glow and passes the level on to the page's lamp and television. Artwork that does not change
 * is baked on resize; the glow and the sound picture are drawn live over it in paint().
 */
#include "editor/PadView.h"

#include "editor/EditorStyles.h"
#include "editor/SoundTable.h"
#include "processor/ParameterTables.h"
#include "processor/ZTParameterManager.h"
#include "storage/ArchiveAssets.h"

PadView::PadView()
{
    background.fillColour = juce::Colour (0xff7f7f7f);
}

void PadView::setup (int newPadIndex,
                     int groupItemIndex,
                     ZTParameterDelegate* delegate,
                     ZTParameterManager* manager,
                     juce::Component* host,
                     InstrumentView::Delegate* soundDelegate,
                     ZTStreamingUnarchiver& newArchive)
{
    // Stored before anything else because the chooser's setup calls instrumentChanged() before it
    // returns, and with a null archive that call would leave the pad without a picture.
    archive = &newArchive;
    padIndex = newPadIndex;

    // Turns the group item into a pad number by taking off the globals. Without a manager both
    // controls get the index -1.
    const auto pad = groupItemIndex - ParameterTables::numGlobalParameters;
    const auto labelStyle = makeKnobLabelStyle (newArchive);

    gainKnob.parameterIndex = manager != nullptr ? manager->getPadParameterIndex (pad, ParameterTables::padGain) : -1;
    gainKnob.delegate = delegate;
    gainKnob.knobImage = juce::Image();
    gainKnob.lineWidth = 3.0f;
    gainKnob.setPlateAndLabel (loadArchiveImage (newArchive, "pad_gain_btn_bg.png"), {}, labelStyle);
    addAndMakeVisible (gainKnob);

    panSlider.thumbImage = loadArchiveImage (newArchive, "pad_pan_triangle.png");
    panSlider.parameterIndex = manager != nullptr ? manager->getPadParameterIndex (pad, ParameterTables::padPan) : -1;
    panSlider.delegate = delegate;
    panSlider.horizontal = true;
    panSlider.thumbWidth = 20.0f;
    panSlider.thumbHeight = 24.0f;
    panSlider.setPlateAndLabel (loadArchiveImage (newArchive, "pad_pan_slider.png"), "Pan", labelStyle);
    addAndMakeVisible (panSlider);

    padFont = loadArchiveFont (newArchive, "LondrinaSolid-Light.ttf").withExtraKerningFactor (0.05f);
    padFont.setHeight (18.0f);

    glowImage = loadArchiveImage (newArchive, "pad_gain_btn_blur.png");

    // Seven background pictures, repeated from pad 7 on.
    background.delegate = this;
    // Pad 6 takes picture 7, pad 7 starts again at 1 and pad 11 takes 5. The temporary string
    // lives until the whole expression ends, so the raw pointer holds during the load.
    background.backgroundImage =
        loadArchiveImage (newArchive, ("pad_background_" + juce::String (padIndex % 7 + 1) + ".png").toRawUTF8());

    settingsButton.normalImage = loadArchiveImage (newArchive, "pad_settings_button.png");
    settingsButton.imageWidth = 32.0f;
    settingsButton.imageHeight = 32.0f;
    settingsButton.delegate = this;
    settingsButton.downImage = loadArchiveImage (newArchive, "pad_settings_button_mousedown.png");
    settingsButton.hasDownImage = true;
    addAndMakeVisible (settingsButton);

    soundChooser.setup (host, delegate, manager, newArchive, soundDelegate, groupItemIndex, padIndex, this);
}

void PadView::updateHitFlash (bool hit)
{
    const auto old = flash;
    // Clamped at 0, so a pad at rest computes 0 again and the exact comparison below finds no
    // change. A full flash fades in about ten ticks.
    flash = juce::jmax (0.0f, old - 0.1f);

    if (hit)
        flash = 1.0f;

    // Compared after the hit is applied: a hit on a pad that is already at 1 changes nothing and
    // costs no repaint.
    if (flash == old)
        return;

    soundChooser.setFlash (flash);
    repaint();
}

// Before setup(), or for an invalid sound, the old picture is replaced by an empty one. The arc
// colour is the same for every sound.
void PadView::setInstrumentImage (int sound)
{
    soundPicture = (SoundTable::isValidSound (sound) && archive != nullptr)
                       ? loadArchiveImage (*archive, SoundTable::getPadPictureName (sound).toRawUTF8())
                       : juce::Image();
    gainKnob.colour = EditorPalette::orange;
}

void PadView::instrumentChanged (int sound)
{
    setInstrumentImage (sound);
    repaint();
}

// The sender is ignored because only the settings button is given this pad as its delegate.
void PadView::buttonClicked (ZTButton*)
{
    soundChooser.show();
}

// The note name depends only on the pad index, which setup() fixes, so it can be part of the
// static artwork.
void PadView::drawBackground (juce::Graphics& g, float, float)
{
    g.setColour (juce::Colour (0xff3a3829));
    g.setFont (padFont);
    g.drawText (SoundTable::getPadNoteName (padIndex),
                juce::Rectangle<float> (4.0f, 2.0f, 80.0f, 20.0f),
                juce::Justification::topLeft,
                true);
}

void PadView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    background.draw (g, w, h);

    if (glowImage.isValid())
    {
        // The glow is made at design size, so it is drawn at its full pixel size.
        const auto gw = static_cast<float> (glowImage.getWidth());
        const auto gh = static_cast<float> (glowImage.getHeight());
        // Even a full flash gives only half opacity, and at rest the glow is fully transparent.
        g.setOpacity (flash * 0.5f);
        g.drawImage (glowImage,
                     { w / 2.0f - gw / 2.0f, h / 2.0f - gh / 2.0f - 8.0f, gw, gh },
                     juce::RectanglePlacement::stretchToFit);
    }

    // Undoes the glow's opacity; without this the sound picture would fade with the flash and
    // vanish at rest.
    g.setOpacity (1.0f);

    if (soundPicture.isValid())
    {
        const auto pw = static_cast<float> (soundPicture.getWidth());
        const auto ph = static_cast<float> (soundPicture.getHeight());
        // Drawn at half its pixel size, centred across the pad and 8 below its top, the same top
        // edge as the gain knob.
        g.drawImage (
            soundPicture, { w / 2.0f - pw / 4.0f, 8.0f, pw / 2.0f, ph / 2.0f }, juce::RectanglePlacement::stretchToFit);
    }
}

void PadView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The cast drops the half unit: at width 149 the knob starts at 30 rather than 30.5.
    gainKnob.setBounds (static_cast<int> (w / 2.0 - 44.0), 8, 88, 88);
    panSlider.setBounds (static_cast<int> (w / 2.0 - 70.0), h - 30, 140, 30);
    settingsButton.setBounds (w - 32, 0, 32, 32);
    // The page has its own fixed size, independent of the pad's.
    soundChooser.setBounds (0, 0, 605, 400);
    // The artwork is made for one exact size, so each resize bakes it again.
    background.bake (*this, static_cast<float> (w), static_cast<float> (h));
}
