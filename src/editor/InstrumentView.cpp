/*
 * Runs the sound page of one pad in two stages. Set-up stores the collaborators, binds the knobs
 * and fills the list with rows that have no icons yet; the first show then decodes the remaining
 * pictures and binds the television, and layout waits until the page is on screen. A sound number
 * arrives from set-up, a row click or an outside recall, and each path tells the change delegate
 * and ends in the same large-picture update. Only the row click writes the sound back to the sound
 * delegate.
 */
#include "editor/InstrumentView.h"

#include "editor/EditorStyles.h"
#include "editor/SoundTable.h"
#include "processor/ParameterTables.h"
#include "processor/ZTParameterManager.h"
#include "storage/ArchiveAssets.h"

namespace
{
// Look and place of one settings knob. The row's position in the table is also its parameter's
// position in the pad group, so reordering rows binds knobs to other parameters.
struct SettingsKnobRow
{
    const char* label;
    bool topPlate;    // "knob_small.png" rather than "knob_small_no_top.png"
    bool raisedLabel; // label offset 8 instead of 15
    bool dotStyle;
    juce::uint32 colour;
    // Top left corner and side of the square knob. Knobs of both sizes in a line share a centre:
    // GAIN has 72 + 42 / 2 = 93, PAN has 69 + 48 / 2 = 93.
    int x, y, size;
};

// By child index of the pad's group (Gain, Pan, Pitch, Transient, Decay, Velocity Range, Velocity Gain Curve,
// Low Shelf Gain, High Shelf Gain, Reverb Send Gain, Dirt Mix).
constexpr SettingsKnobRow settingsKnobRows[ParameterTables::numPadParameters] = {
    { "GAIN", false, false, false, 0xffc7752e, 204, 72, 42 },
    { "PAN", true, true, true, 0xff454444, 276, 69, 48 },
    { "PITCH", true, true, true, 0xff454444, 365, 69, 48 },
    { "TRANSIENT", false, false, false, 0xff4d897b, 532, 72, 42 },
    { "DECAY", false, false, false, 0xff4d897b, 457, 72, 42 },
    { "RANGE", false, false, false, 0xff447012, 534, 197, 42 },
    { "GAIN CURVE", false, false, false, 0xff447012, 446, 197, 42 },
    { "LOW SHELF", true, true, true, 0xff454444, 273, 306, 48 },
    { "HIGH SHELF", true, true, true, 0xff454444, 348, 306, 48 },
    { "REVERB", false, false, false, 0xff447012, 456, 309, 42 },
    { "CLEAN/DIRTY", false, true, true, 0xff454444, 528, 306, 48 },
};

// The pad groups follow the globals, so group item g holds pad g - 9.
int getPadParameterIndex (const ZTParameterManager* manager, int groupItemIndex, int row)
{
    // Item 9 with row 2 asks for pad 0's Pitch. Without a manager the index is -1.
    return manager != nullptr
               ? manager->getPadParameterIndex (groupItemIndex - ParameterTables::numGlobalParameters, row)
               : -1;
}
} // namespace

void InstrumentView::setup (juce::Component* newHost,
                            ZTParameterDelegate* newParameterDelegate,
                            ZTParameterManager* manager,
                            ZTStreamingUnarchiver& newArchive,
                            Delegate* newSoundDelegate,
                            int newGroupItemIndex,
                            int newPadIndex,
                            ChangeDelegate* newChangeDelegate)
{
    // The lamp starts invisible and shows only once setFlash raises its opacity.
    lamp.setAlpha (0.0f);
    addAndMakeVisible (lamp);
    addAndMakeVisible (television);

    // These members must be stored before the knob loop below: addSettingsKnob reads the archive,
    // manager, group item and parameter delegate from them, not from arguments.
    groupItemIndex = newGroupItemIndex;
    padIndex = newPadIndex;
    parameterDelegate = newParameterDelegate;
    parameterManager = manager;
    archive = &newArchive;
    soundDelegate = newSoundDelegate;
    changeDelegate = newChangeDelegate;

    // No dimming plate: the page covers the pads and only its back button closes it.
    ZTPopupView::setup (newHost, juce::Image(), juce::Colour (0x7f000000), juce::Colour (0xff505050), false);

    // k is at once the table row, the parameter's row in the group and the slot in settingsKnobs,
    // which holds eleven.
    for (int k = 0; k < ParameterTables::numPadParameters; ++k)
    {
        const auto& row = settingsKnobRows[k];
        auto& knob = settingsKnobs[static_cast<size_t> (k)];
        addSettingsKnob (knob, k, row.label, row.topPlate, row.raisedLabel);
        knob.colour = juce::Colour (row.colour);

        if (row.dotStyle)
        {
            knob.dotStyle = true;
            knob.lineWidth = 5.0f;
        }
    }

    soundList.setup (makeInstrumentListStyle (newArchive), newHost, this);

    // The icon box is fixed here although the icons come later; 24 units leave 2 spare in a row 26
    // high.
    auto rowStyle = makeInstrumentListItemStyle (newArchive);
    rowStyle.iconOnRight = 0;
    rowStyle.iconInset = 5.0f;
    rowStyle.iconWidth = 24.0f;
    rowStyle.iconHeight = 24.0f;

    // Rows are added in sound order because row number and sound number are used interchangeably:
    // for icons, for scrolling and when a click is turned into a sound.
    for (int sound = 0; sound < SoundTable::numSounds; ++sound)
        soundList.addItem (new ZTListItem (SoundTable::getListName (sound), rowStyle));

    soundList.showItems();

    // Without a sound delegate the sound is -1, which counts as no known sound.
    const auto sound = soundDelegate != nullptr ? soundDelegate->getPadInstrument (padIndex) : -1;
    showLargeImage (sound);
    addAndMakeVisible (largePicture);

    if (changeDelegate != nullptr)
        changeDelegate->instrumentChanged (sound);

    soundList.selectItem (sound);
    addAndMakeVisible (soundList);

    backButton.imageWidth = 32.0f;
    backButton.imageHeight = 32.0f;
    backButton.delegate = this;
    addAndMakeVisible (backButton);
}

void InstrumentView::loadPictures()
{
    // A call before setup finds no archive and leaves the flag clear, so a later show can still
    // load the pictures.
    if (hasPictures || archive == nullptr)
        return;

    // Set before the work, since the showLargeImage call at the end returns early while the flag
    // is clear.
    hasPictures = true;
    auto& assets = *archive;
    backgroundImage = loadArchiveImage (assets, "instr_background.png");
    settingsLabelImage = loadArchiveImage (assets, "instrument_settings_label.png");
    velocityLabelImage = loadArchiveImage (assets, "velocity_label.png");
    lamp.image = loadArchiveImage (assets, "tv_blixt.png");

    // The television gets the same two parameters as the GAIN CURVE and RANGE knobs, curve first,
    // the reverse of their order in the knob table.
    television.setup (parameterDelegate,
                      getPadParameterIndex (parameterManager, groupItemIndex, ParameterTables::padVelocityGainCurve),
                      getPadParameterIndex (parameterManager, groupItemIndex, ParameterTables::padVelocityRange),
                      loadArchiveImage (assets, "tv_testbild.png"),
                      loadArchiveImage (assets, "tv_flimmer.png"),
                      loadArchiveFont (assets, "LondrinaSolid-Light.ttf").withExtraKerningFactor (0.05f),
                      SoundTable::getPadNoteName (padIndex));

    for (int sound = 0; sound < soundList.getNumItems(); ++sound)
        soundList.getItem (sound)->icon = loadArchiveImage (assets, SoundTable::getListIconName (sound).toRawUTF8());

    backButton.setImages (loadArchiveImage (assets, "back_button.png"),
                          32.0f,
                          32.0f,
                          this,
                          loadArchiveImage (assets, "back_button_mousedown.png"));
    backButton.hasDownImage = true;

    // Catches up with the sound remembered so far: if setup stored 7, picture 7 is decoded now.
    showLargeImage (largeSound);
}

void InstrumentView::addSettingsKnob (
    TambrixKnob& knob, int k, const juce::String& label, bool topPlate, bool raisedLabel)
{
    // Each knob gets a fresh style, so raising one label leaves the others at their offset.
    auto style = makeKnobLabelStyle (*archive);

    if (raisedLabel)
        style.offsetY = 8.0f;

    knob.parameterIndex = getPadParameterIndex (parameterManager, groupItemIndex, k);
    knob.delegate = parameterDelegate;
    knob.knobImage = juce::Image();
    knob.setPlateAndLabel (
        loadArchiveImage (*archive, topPlate ? "knob_small.png" : "knob_small_no_top.png"), label, style);
    addAndMakeVisible (knob);
}

void InstrumentView::show()
{
    // Pictures come first because resized keeps a page already baked at its size, and one baked
    // without them would stay bare. The values are pulled last, once loadPictures has bound the
    // television.
    loadPictures();
    ZTPopupView::show();
    ZTParameterComponent::updateAllFromDelegates (*this);
}

void InstrumentView::setFlash (float level)
{
    lamp.setAlpha (level);
    television.setFlicker (level);
    television.repaint();
}

void InstrumentView::showLargeImage (int sound)
{
    // Remembered even when out of range or not yet drawable, so that loadPictures can repeat the
    // request.
    largeSound = sound;

    if (! hasPictures)
        return;

    // Out of range the pad has no known sound, so it has no picture either.
    largePicture.image = (SoundTable::isValidSound (sound) && archive != nullptr)
                             ? loadArchiveImage (*archive, SoundTable::getLargePictureName (sound).toRawUTF8())
                             : juce::Image();
    largePicture.repaint();
}

void InstrumentView::scrollRowToTop (int sound)
{
    if (auto* row = soundList.getItem (sound))
        soundList.scrollView.setViewPosition (0, row->getY());
}

void InstrumentView::selectInstrument (int sound)
{
    if (changeDelegate != nullptr)
        changeDelegate->instrumentChanged (sound);

    soundList.selectItem (sound);

    if (SoundTable::isValidSound (sound))
        scrollRowToTop (sound);

    showLargeImage (sound);
}

void InstrumentView::listSelectionChanged (ZTList*, ZTListItem* item)
{
    // A cleared selection changes nothing: the pad keeps its sound and picture.
    if (item == nullptr)
        return;

    const auto sound = item->index;

    // Runs before the sound is stored below, so a receiver should use the number passed, not ask
    // the sound delegate for it.
    if (changeDelegate != nullptr)
        changeDelegate->instrumentChanged (sound);

    if (soundDelegate != nullptr)
        soundDelegate->setPadInstrument (padIndex, sound);

    showLargeImage (sound);
}

void InstrumentView::buttonClicked (ZTButton* button)
{
    if (button == &backButton)
        close();
}

void InstrumentView::drawBackground (juce::Graphics& g, float width, float height)
{
    g.fillAll (juce::Colour (0xffdbe0cf));

    const auto drawHalfSize = [&g] (const juce::Image& image, float x, float y)
    {
        if (image.isValid())
            g.drawImage (
                image,
                { x, y, static_cast<float> (image.getWidth()) / 2.0f, static_cast<float> (image.getHeight()) / 2.0f },
                juce::RectanglePlacement::stretchToFit);
    };

    // Pictures are drawn at half their pixel size, so a quarter of the pixel width is half the
    // drawn width. A picture 1200 pixels wide on a page of 605 starts at 302.5 - 300 + 2 = 4.5.
    const auto bw = static_cast<float> (backgroundImage.getWidth());
    const auto bh = static_cast<float> (backgroundImage.getHeight());
    drawHalfSize (backgroundImage, width / 2.0f - bw / 4.0f + 2.0f, height / 2.0f - bh / 4.0f);
    drawHalfSize (settingsLabelImage, 258.0f, 11.0f);
    drawHalfSize (velocityLabelImage, 483.0f, 173.0f);
}

void InstrumentView::resized()
{
    // Laid out and baked when first shown, not with its pad: most choosers of a window are never opened, and
    // each page and list would hold pictures of 1210 x 800 and 462 x 412 pixels.
    if (! isShowing())
        return;

    largePicture.setBounds (18, 5, 160, 160);

    for (int k = 0; k < ParameterTables::numPadParameters; ++k)
    {
        const auto& row = settingsKnobRows[k];
        settingsKnobs[static_cast<size_t> (k)].setBounds (row.x, row.y, row.size, row.size);
    }

    television.setBounds (277, 189, 107, 76);
    lamp.setBounds (321, 156, 27, 8);
    // The one position that follows the page width: 40 is the button's 32 plus a margin of 8,
    // giving x = 565 on a page of 605.
    backButton.setBounds (getWidth() - 40, 8, 32, 32);
    soundList.setBounds (18, 178, 231, 206);

    // The list has its bounds only from here on, so a sound selected while the page was hidden is
    // scrolled into place now. With no row selected the position stays.
    for (int i = 0; i < soundList.getNumItems(); ++i)
    {
        if (soundList.getItem (i)->selected)
        {
            scrollRowToTop (i);
            break;
        }
    }

    // Nothing on the page changes after set-up, so a page shown again at the same size keeps its picture.
    if (! background.isBakedAt (static_cast<float> (getWidth()), static_cast<float> (getHeight())))
        ZTPopupView::resized();
}
