/*
 * Drives the editor together with its processor in both directions: gestures on controls must
 * reach parameters, sounds, room and dirt character, and changes in the processor must show in the
 * controls. EditorFixture owns the data folder, the processor and the editor; a test that needs
 * artwork writes it first and then calls open(). Two calls stand in for a running message loop:
 * dispatchPendingMessages() delivers a restored state to the window, and timerCallback() runs one
 * tick. State tests patch bytes in a block from writeState() and hand it to readState().
 */
#include "editor/TambrixAudioProcessorEditor.h"
#include "editor/SoundTable.h"
#include "editor/ValueTexts.h"
#include "effects/DirtCharacter.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/ComponentTesting.h"
#include "support/SyntheticMouse.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestImages.h"
#include "support/TestInstrument.h"
#include "writers/ZTArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What the host hears from the processor's parameters, in order.
struct HostRecorder final : public juce::AudioProcessorListener
{
    // The value is kept as text with four decimals, so an expected event has to be formatted the
    // same way.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("value " + juce::String (index) + " " + juce::String (value, 4));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + juce::String (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + juce::String (index));
    }

    // One entry per recorded callback in order of arrival, such as "begin 2", "value 2 0.5000",
    // "end 2". Comparing the whole array also catches an extra or repeated event.
    juce::StringArray events;
};

// Spreads 30 sounds over the hue circle in steps of 12 degrees, so a pixel identifies the sound:
// sound 17 has hue 17 / 30. Saturation and value differ from those of largePictureColour and
// listIconColour, so the three pictures of one sound can be told apart.
juce::Colour padPictureColour (int sound)
{
    return juce::Colour::fromHSV (static_cast<float> (sound) / 30.0f, 0.8f, 0.9f, 1.0f);
}

// Overwrites four bytes in place, little-endian on whatever machine runs the test. The copy checks
// nothing, so offset + 4 must not exceed the block's size. A negative value keeps its two's
// complement: -1 becomes four bytes of ff.
void writeInt (juce::MemoryBlock& block, size_t offset, int value)
{
    const auto le = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (value));
    std::memcpy (static_cast<char*> (block.getData()) + offset, &le, sizeof (le));
}

// Stores the float's bit pattern instead of converting its value: 0.875f is 0x3f600000 and ends up
// as the bytes 00 00 60 3f.
void writeFloat (juce::MemoryBlock& block, size_t offset, float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    writeInt (block, offset, static_cast<int> (bits));
}

// The state block starts with 12 sound numbers of 4 bytes, one per pad, which makes 48. The
// parameters follow as 4-byte floats in index order, then the room and the dirt character as
// integers. Pad 5's sound is thus at byte 20 and parameter 2 at byte 56. These offsets have to
// follow any change to the processor's layout.
constexpr size_t roomOffset = 48 + 4 * ParameterTables::numParameters;
constexpr size_t dirtOffset = roomOffset + 4;

// A processor over a private data folder with the test instrument and, when asked, an asset archive holding
// only the pad pictures (one flat colour per sound), so a picture shows which sound a pad holds.
class EditorFixture : public ::testing::Test
{
protected:
    // The instrument has to be in the folder before a processor is made. A fatal failure here
    // makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile()); }

    // Call it before open(), so the archive is in place when the editor is built. writeArtwork()
    // writes to the same path and includes the pad pictures, so a test needs one of the two.
    void writePadPictures()
    {
        ZTArchiveWriter writer;
        addPadPictures (writer);
        data.writeFile ("appdata/Assets.zta", writer.toMemoryBlock());
    }

    // The pad pictures, the knob plates and the sound chooser's pictures, each in a colour of its own, so a
    // render tells which picture a control shows.
    void writeArtwork()
    {
        ZTArchiveWriter writer;
        addPadPictures (writer);

        const auto add = [&writer] (const juce::String& name, int w, int h, juce::Colour colour)
        { writer.addEntry (name, TestImages::toPng (TestImages::solid (w, h, colour))); };

        // A flat colour survives scaling, so a plate can be recognised by the pixel at a knob's
        // middle whatever size it is drawn at.
        add ("knob_big.png", 90, 90, bigPlate);
        add ("knob_big_top.png", 100, 100, bigTopPlate);
        add ("knob_small.png", 80, 80, smallPlate);
        add ("knob_small_no_top.png", 70, 70, smallNoTopPlate);
        add ("list_scale9.png", 20, 20, juce::Colour (0xfff0f0e8));

        for (int sound = 0; sound < SoundTable::numSounds; ++sound)
        {
            add (SoundTable::getLargePictureName (sound), 64, 64, largePictureColour (sound));
            add (SoundTable::getListIconName (sound), 48, 48, listIconColour (sound));
        }

        data.writeFile ("appdata/Assets.zta", writer.toMemoryBlock());
    }

    static void addPadPictures (ZTArchiveWriter& writer)
    {
        for (int sound = 0; sound < 30; ++sound)
            writer.addEntry (SoundTable::getPadPictureName (sound),
                             TestImages::toPng (TestImages::solid (8, 8, padPictureColour (sound))));
    }

    static juce::Colour largePictureColour (int sound)
    {
        return juce::Colour::fromHSV (static_cast<float> (sound) / 30.0f, 0.6f, 0.7f, 1.0f);
    }

    // Dark, so an icon drawn at less than full opacity over the light list differs by more than a rounding.
    static juce::Colour listIconColour (int sound)
    {
        return juce::Colour::fromHSV (static_cast<float> (sound) / 30.0f, 0.9f, 0.3f, 1.0f);
    }

    static inline const juce::Colour bigPlate { 0xff3090b0 }, bigTopPlate { 0xffb09030 }, smallPlate { 0xff8040b0 },
        smallNoTopPlate { 0xff40b080 };

    static constexpr juce::uint32 orange = 0xffc7752e, teal = 0xff4d897b, green = 0xff447012, grey = 0xff454444;

    // One knob as the window shows it: where it sits, the parameter it moves, its label, the plate baked under it
    // and the look of its moving part.
    struct KnobRow
    {
        // In the coordinates of the parent given to expectKnobs: the container for the main view,
        // the chooser for a pad's page.
        juce::Rectangle<int> bounds;
        // Compared with the parameter's full name, including the prefix of a pad's parameters.
        const char* parameter;
        const char* label;
        juce::Colour plate;
        juce::uint32 colour;
        bool isDotStyle;
        float lineWidth;
        float labelOffsetY;
        const char* why;
    };

    // Finds each knob where a click at the middle of its place lands, among the children of parent.
    template <size_t numRows>
    void expectKnobs (juce::Component& parent, const KnobRow (&rows)[numRows], const juce::String& renderName)
    {
        // Rendered once, before the first drag, so the drags below can't change the picture the
        // plates are read from. The parent has to be visible for the lookup by position, and the
        // parameters need room to rise, which setEveryParameterToHalf() provides.
        const auto picture = ComponentTesting::render (parent);
        TestImages::saveForInspection (picture, renderName);

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.why);
            const auto centre = row.bounds.getCentre();
            auto* knob = dynamic_cast<TambrixKnob*> (parent.getComponentAt (centre));
            // A fatal failure leaves the function here, so the rows after a missing knob aren't
            // checked.
            ASSERT_NE (knob, nullptr) << "a knob answers a click at the middle of its place";
            EXPECT_EQ (knob->getBounds(), row.bounds);
            // The whole list is compared, so a knob that moves nothing, or a second parameter as
            // well, fails too.
            EXPECT_EQ (parametersMovedByDragging (*knob), std::vector<std::string> { row.parameter });
            EXPECT_EQ (knob->label, juce::String (row.label));
            EXPECT_EQ (picture.getPixelAt (centre.x, centre.y), row.plate) << "the plate baked under its middle";
            EXPECT_EQ (knob->colour, juce::Colour (row.colour));
            EXPECT_EQ (knob->dotStyle, row.isDotStyle);
            EXPECT_EQ (knob->lineWidth, row.lineWidth);
            EXPECT_EQ (knob->style.offsetY, row.labelOffsetY);
            EXPECT_EQ (knob->style.placement, ZTPlacement::below);
            EXPECT_EQ (knob->style.textColour, juce::Colour (0xd0040404));
        }
    }

    // Every parameter at the middle of its range, so a drag either way moves whichever a control binds.
    void setEveryParameterToHalf()
    {
        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost (0.5f);

        // The parameters were changed behind the editor's back, so it gets a tick before a test
        // touches a control.
        editor->timerCallback();
    }

    // The names of the parameters that a drag up on control moves; they are put back afterwards.
    std::vector<std::string> parametersMovedByDragging (juce::Component& control)
    {
        // Takes the values before and after one drag and reports the parameters that differ, in
        // index order. A parameter already at its maximum can't rise, so it would be missing from
        // the result.
        const auto& parameters = processor->getParameters();
        std::vector<float> before;

        for (auto* parameter : parameters)
            before.push_back (parameter->getValue());

        const auto x = static_cast<float> (control.getWidth()) / 2.0f;
        const auto y = static_cast<float> (control.getHeight()) / 2.0f;
        // Pressed 10 below the middle and released 10 above it, which is a drag of 20 upwards. The
        // handlers are called on the control itself, so hit testing plays no part.
        control.mouseDown (SyntheticMouse::at (control, x, y + 10.0f));
        control.mouseDrag (SyntheticMouse::at (control, x, y - 10.0f));
        control.mouseUp (SyntheticMouse::at (control, x, y - 10.0f));

        std::vector<std::string> moved;

        for (int i = 0; i < parameters.size(); ++i)
        {
            if (parameters[i]->getValue() != before[static_cast<size_t> (i)])
            {
                moved.push_back (parameters[i]->getName (100).toStdString());
                parameters[i]->setValueNotifyingHost (before[static_cast<size_t> (i)]);
            }
        }

        editor->timerCallback();
        return moved;
    }

    // Processors in these tests are all prepared alike, which lets two renders be compared bit by
    // bit. Rate and block size are set first because the AudioProcessor base class doesn't learn
    // them from prepareToPlay().
    std::unique_ptr<TambrixAudioProcessor> makeProcessor() const
    {
        auto p = std::make_unique<TambrixAudioProcessor>();
        p->setRateAndBufferSizeDetails (44100.0, 512);
        p->prepareToPlay (44100.0, 512);
        return p;
    }

    // Keeps a processor that the test has already made and changed, and makes a fresh one
    // otherwise.
    void open()
    {
        if (processor == nullptr)
            processor = makeProcessor();

        editor = std::make_unique<TambrixAudioProcessorEditor> (*processor);
    }

    void TearDown() override
    {
        // The editor goes first, since it was built on a reference to the processor.
        editor.reset();
        processor.reset();
    }

    // Joins numBlocks stereo blocks of 512 samples into one buffer, with a single note-on at
    // sample 7 of the first block. The processor's state moves on with each call, so two
    // processors are comparable only if they have rendered the same blocks before.
    juce::AudioBuffer<float> render (TambrixAudioProcessor& p, int numBlocks, int note = 36)
    {
        juce::AudioBuffer<float> all (2, numBlocks * 512);

        for (int block = 0; block < numBlocks; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            juce::MidiBuffer midi;

            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 7);

            p.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                all.copyFrom (c, block * 512, buffer, c, 0, 512);
        }

        return all;
    }

    // Compares bit patterns, so even 0.0 and -0.0 count as different. Both buffers need two
    // channels and at least the length of a, because b's own length isn't looked at.
    static bool areEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < 2; ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples())
                != 0)
                return false;

        return true;
    }

    // Calls the handlers directly at the control's middle, so it works while the editor isn't
    // visible and for a row that is scrolled out of view.
    void click (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (SyntheticMouse::at (c, centre));
        c.mouseUp (SyntheticMouse::at (c, centre));
    }

    // Declared first and therefore destroyed last, so the folder outlives the processor and the
    // editor.
    TemporaryDataFolder data;
    std::unique_ptr<TambrixAudioProcessor> processor;
    std::unique_ptr<TambrixAudioProcessorEditor> editor;
};

using TambrixAudioProcessorEditorTest = EditorFixture;

TEST_F (TambrixAudioProcessorEditorTest, IsWhatTheProcessorCreatesForTheHost)
{
    processor = makeProcessor();
    EXPECT_TRUE (processor->hasEditor());

    // The caller owns the editor that createEditorIfNeeded() returns. This pointer is local, so
    // the editor is gone before TearDown() deletes the processor.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<TambrixAudioProcessorEditor*> (created.get()), nullptr);
    EXPECT_EQ (created->getWidth(), 1176);
    EXPECT_EQ (created->getHeight(), 400);
    EXPECT_EQ (processor->getActiveEditor(), created.get());
}

TEST_F (TambrixAudioProcessorEditorTest, LaysTheDesignOutAndScalesHitTestingByTheWidth)
{
    open();
    editor->setVisible (true); // hit testing only finds visible components

    struct Case
    {
        juce::Component* control;
        juce::Rectangle<int> design;
        const char* why;
    };

    // The pads fill 4 columns and 3 rows from the bottom up: the top row holds 8 to 11, the bottom
    // row 0 to 3. A pad is 149 x 130 with gaps of 2, so the last column starts at 3 + 3 * 151 =
    // 456 and the last row at 2 + 2 * 132 = 266.
    const Case cases[] = {
        { &editor->getReverbDecayKnob(), { 653, 81, 51, 51 }, "reverb decay knob" },
        { &editor->getRoomButton(), { 670, 42, 151, 29 }, "room button" },
        { &editor->getDirtButton(), { 673, 215, 151, 29 }, "dirt button" },
        { &editor->getMasterGain(), { 906, 238, 250, 90 }, "master dial" },
        { &editor->getLeftEye(), { 913, 195, 50, 53 }, "left eye, above the dial's top" },
        { &editor->getRightEye(), { 1105, 195, 50, 53 }, "right eye" },
        { &editor->getPad (8), { 3, 2, 149, 130 }, "slot 0 (top left) shows pad 8" },
        { &editor->getPad (11), { 456, 2, 149, 130 }, "slot 3 shows pad 11" },
        { &editor->getPad (4), { 3, 134, 149, 130 }, "the middle row starts with pad 4" },
        { &editor->getPad (3), { 456, 266, 149, 130 }, "slot 11 (bottom right) shows pad 3" },
    };

    // At width 588 the height is 588 * 400 / 1176 = 200, exactly half the design. A float holds
    // the scales 1 and 0.5 exactly, which lets the scaled rectangles be compared with ==.
    for (const auto width : { 1176, 588 })
    {
        editor->setSize (width, width * 400 / 1176);
        const auto scale = static_cast<float> (width) / 1176.0f;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.why) + " at width " + juce::String (width));
            // A control's own bounds stay in design units at both widths. The scaling happens
            // further up among its parents, and getLocalArea takes it into account.
            EXPECT_EQ (c.control->getBounds(), c.design);

            const auto inWindow = editor->getLocalArea (c.control, c.control->getLocalBounds().toFloat());
            EXPECT_EQ (inWindow, c.design.toFloat() * scale);

            // A click in the window at design coordinates times the scale reaches the control (or a part of it).
            const auto point = (c.design.getCentre().toFloat() * scale).roundToInt();
            auto* hit = editor->getComponentAt (point);
            ASSERT_NE (hit, nullptr);
            EXPECT_TRUE (hit == c.control || c.control->isParentOf (hit));
        }
    }
}

TEST_F (TambrixAudioProcessorEditorTest, PlacesThePresetManagerInWindowPixels)
{
    open();

    struct Case
    {
        int width, height;
        juce::Rectangle<int> overlay;
        const char* why;
    };

    // The overlay is 450 wide with 50 free at its right: 1176 - 50 - 450 = 676 and 588 - 50 - 450
    // = 88. Its height is the window's less 30 but at least 150, so a window 100 high gets 150
    // instead of 70.
    const Case cases[] = {
        { 1176, 400, { 676, 10, 450, 370 }, "the design size" },
        { 588, 200, { 88, 10, 450, 170 }, "not scaled with the design" },
        { 1176, 100, { 676, 10, 450, 150 }, "never less than 150 high, even below the window" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        editor->setSize (c.width, c.height);
        EXPECT_EQ (editor->getPresetController().getView().getBounds(), c.overlay);
    }

    // The bar itself is part of the scaled design.
    EXPECT_EQ (editor->getPresetController().getView().getPresetBar().getParentComponent(), &editor->getContainer());
    EXPECT_EQ (editor->getPresetController().getView().getPresetBar().getBounds(),
               juce::Rectangle<int> (954, 142, 200, 23));
}

TEST_F (TambrixAudioProcessorEditorTest, LendsTheProcessorsStateToThePresetManagerWithoutIdentity)
{
    open();
    const auto first = editor->getPresetState();
    const auto second = editor->getPresetState();
    ASSERT_NE (first, nullptr);
    // Compares the bytes of two blocks, so nothing in the state may differ from one call to the
    // next.
    EXPECT_EQ (*first, *second);
    EXPECT_EQ ((int) first->getSize(), TambrixAudioProcessor::stateBlockSize);

    // And applies a preset's state through the processor's reader.
    auto changed = *first;
    writeInt (changed, dirtOffset, 6);
    editor->setPresetState (changed.getData(), (int) changed.getSize());
    // The processor holds the new character as soon as setPresetState() returns; the button's text
    // is checked after the message has been dispatched.
    EXPECT_EQ (processor->dirtCharacter.load(), 6);
    processor->dispatchPendingMessages();
    EXPECT_EQ (editor->getDirtButton().text, "BROADBAND");
}

TEST_F (TambrixAudioProcessorEditorTest, ListsShowTheProcessorsRoomAndDirtCharacterWhenItOpens)
{
    processor = makeProcessor();
    // Chosen before open(), so the editor has to pick the room up while it is being built; the
    // test runs no tick or message afterwards.
    processor->selectReverbPreset (5);
    open();

    EXPECT_EQ (editor->getRoomButton().text, "SCRAP HEAP MALL");
    EXPECT_TRUE (editor->getRoomList().getItem (5)->selected);
    EXPECT_FALSE (editor->getRoomList().getItem (0)->selected);
    EXPECT_EQ (editor->getDirtButton().text, "MID RANGE+");
    EXPECT_TRUE (editor->getDirtList().getItem (3)->selected);
}

TEST_F (TambrixAudioProcessorEditorTest, ADirtCharacterOutsideTheTableShowsAsTheCharacterThatPlays)
{
    struct Case
    {
        juce::int32 stored;
        bool isOpenAlready;
        const char* why;
    };

    // The table holds characters 0 to 7, so 8 is the first index past it. The first two rows
    // exercise the refresh of an open window, the last two its construction.
    const Case cases[] = {
        { 8, true, "one past the table, restored while the window shows another character" },
        { -1, true, "negative, restored while the window is open" },
        { 0x7fffffff, false, "the largest integer, window opened after" },
        { -3, false, "negative, window opened after" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // The old editor has to go before the processor it refers to is replaced.
        editor.reset();
        processor = makeProcessor();

        juce::MemoryBlock state;
        processor->writeState (state, true);

        if (c.isOpenAlready)
        {
            open();
            // Character 7 is shown first, so the default's name at the end must come from the
            // second restore and can't be left over from the opening.
            writeInt (state, dirtOffset, 7);
            processor->readState (state.getData(), (int) state.getSize(), true);
            processor->dispatchPendingMessages();
            ASSERT_EQ (editor->getDirtButton().text, "BROADBAND+");
        }

        writeInt (state, dirtOffset, c.stored);
        processor->readState (state.getData(), (int) state.getSize(), true);
        processor->dispatchPendingMessages();

        if (! c.isOpenAlready)
            open();

        // The audio plays the default row for a character outside the table.
        EXPECT_EQ (editor->getDirtButton().text,
                   juce::String (DirtCharacter::nameForIndex (DirtCharacter::defaultIndex)));

        // Looks at all rows, so one that stayed selected from the previous character fails too.
        for (int i = 0; i < DirtCharacter::numCharacters; ++i)
            EXPECT_EQ (editor->getDirtList().getItem (i)->selected, i == DirtCharacter::defaultIndex) << i;
    }
}

TEST_F (TambrixAudioProcessorEditorTest, KnobGestureReachesTheHostAsBeginValueEndWithTheTooltipsText)
{
    open();
    HostRecorder host;
    processor->addListener (&host);

    auto& knob = editor->getReverbDecayKnob();
    const auto index = knob.parameterIndex;
    // The expected event texts below name parameter 2, so a different index ends the test here.
    ASSERT_EQ (index, 2);
    const auto before = processor->getParameters()[index]->getValue();

    knob.mouseDown (SyntheticMouse::at (knob, 25.0f, 40.0f));
    // The press alone shows the bubble with the unchanged value. It sends no value event, as the
    // expected list further down has just the one from the drag.
    EXPECT_TRUE (editor->getTooltip().shown);
    EXPECT_EQ (editor->getTooltip().getParentComponent(), &editor->getContainer());
    EXPECT_EQ (editor->getTooltip().text, formatParameterValue (processor->parameterManager, index, before));

    knob.mouseDrag (SyntheticMouse::at (knob, 25.0f, 10.0f));
    const auto after = processor->getParameters()[index]->getValue();
    EXPECT_GT (after, before);
    EXPECT_EQ (editor->getTooltip().text, formatParameterValue (processor->parameterManager, index, after));

    knob.mouseUp (SyntheticMouse::at (knob, 25.0f, 10.0f));
    EXPECT_FALSE (editor->getTooltip().shown);

    const juce::StringArray expected { "begin 2", "value 2 " + juce::String (after, 4), "end 2" };
    EXPECT_EQ (host.events, expected);

    // A double-click is one gesture to the default, whose text the bubble shows.
    host.events.clear();
    // This handler is called by itself, without a press and release around it, so the three events
    // come from the double-click alone.
    knob.mouseDoubleClick (SyntheticMouse::at (knob, 25.0f, 10.0f));
    const auto defaultValue = processor->getParameters()[index]->getDefaultValue();
    const juce::StringArray reset { "begin 2", "value 2 " + juce::String (defaultValue, 4), "end 2" };
    EXPECT_EQ (host.events, reset);
    EXPECT_EQ (editor->getTooltip().text, formatParameterValue (processor->parameterManager, index, defaultValue));

    // host is a local, while the processor lives on until TearDown(), so it has to leave the
    // listener list before it goes out of scope.
    processor->removeListener (&host);
}

TEST_F (TambrixAudioProcessorEditorTest, TooltipSizeAndSideFollowTheParameterAndTheControl)
{
    open();
    auto& manager = processor->parameterManager;

    struct Case
    {
        ZTParameterComponent* source;
        int parameterIndex;
        int width;
        bool isRightOfControl;
        const char* why;
    };

    // The width follows the parameter index and the side follows the control, and the two are
    // passed separately. That is why pad 0's pan slider can serve as the source for the dirt mix,
    // pad parameter 10, and for the pitch, pad parameter 2.
    const Case cases[] = {
        { &editor->getPad (8).getGainKnob(),
          manager.getPadParameterIndex (8, 0),
          50,
          true,
          "the top row's gain knobs put the bubble to the right" },
        { &editor->getPad (11).getGainKnob(), manager.getPadParameterIndex (11, 0), 50, true, "pad 11 is top row too" },
        { &editor->getPad (8).getPanSlider(),
          manager.getPadParameterIndex (8, 1),
          84,
          false,
          "other controls of the top row put it above; pan texts are wide" },
        { &editor->getPad (0).getGainKnob(), manager.getPadParameterIndex (0, 0), 50, false, "bottom row: above" },
        { &editor->getPad (0).getPanSlider(), manager.getPadParameterIndex (0, 10), 90, false, "dirt mix" },
        { &editor->getPad (0).getPanSlider(), manager.getPadParameterIndex (0, 2), 68, false, "pitch" },
        { &editor->getMasterGain(), 0, 50, false, "main volume" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        editor->parameterGestureBegan (c.source, c.parameterIndex);

        const auto& tip = editor->getTooltip();
        // The bubble is a child of the container, so the control's area is converted to the
        // container's coordinates before their edges are compared.
        const auto control = editor->getContainer().getLocalArea (c.source, c.source->getLocalBounds());
        EXPECT_EQ (tip.getWidth(), c.width);
        EXPECT_EQ (tip.getHeight(), 18);

        if (c.isRightOfControl)
            EXPECT_EQ (tip.getX(), control.getRight() + 10);
        else
            EXPECT_EQ (tip.getBottom(), control.getY() - 10);

        editor->parameterGestureEnded (c.source, c.parameterIndex);
    }
}

TEST_F (TambrixAudioProcessorEditorTest, RestoredStateRefreshesControlsPadsAndLists)
{
    writePadPictures();
    open();
    // Makes sure pad 0 starts with a different picture, so finding sound 17 there later proves a
    // change.
    ASSERT_EQ (editor->getPad (0).getSoundPicture().getPixelAt (0, 0), padPictureColour (0));

    juce::MemoryBlock state;
    processor->writeState (state, true);
    writeInt (state, 0, 17);
    // Byte 48 + 8 = 56 is parameter 2, the reverb decay.
    writeFloat (state, 48 + 4 * 2, 0.875f);
    writeInt (state, roomOffset, 2);
    writeInt (state, dirtOffset, 7);
    processor->readState (state.getData(), (int) state.getSize(), true);

    // Nothing changes until the change message arrives on the message thread.
    EXPECT_EQ (editor->getRoomButton().text, "NATURAL ROOM");
    processor->dispatchPendingMessages();

    EXPECT_EQ (editor->getRoomButton().text, "MOONSHINE");
    EXPECT_TRUE (editor->getRoomList().getItem (2)->selected);
    EXPECT_EQ (editor->getDirtButton().text, "BROADBAND+");
    EXPECT_FLOAT_EQ (editor->getReverbDecayKnob().getValue(), 0.875f);
    EXPECT_EQ (editor->getPad (0).getSoundPicture().getPixelAt (0, 0), padPictureColour (17));
    EXPECT_EQ (editor->getPad (1).getSoundPicture().getPixelAt (0, 0), padPictureColour (1));
}

TEST_F (TambrixAudioProcessorEditorTest, RestoredSoundOutsideTheTableShowsNoPicture)
{
    writePadPictures();
    open();

    juce::MemoryBlock state;
    processor->writeState (state, true);

    // Sounds run from 0 to 29, so 30 is the first number past the end.
    for (const auto sound : { 30, -1, 127, 0x7fffffff })
    {
        SCOPED_TRACE (sound);
        writeInt (state, 4 * 5, sound);
        processor->readState (state.getData(), (int) state.getSize(), true);
        processor->dispatchPendingMessages();
        EXPECT_FALSE (editor->getPad (5).getSoundPicture().isValid());
    }
}

TEST_F (TambrixAudioProcessorEditorTest, EyesFollowTheOutputPeakAndEveryTickClearsIt)
{
    open();

    struct Case
    {
        float peak;
        float expectedDb;
        const char* why;
    };

    // The rows build on each other, because the eyes hold their peak from tick to tick: 0 dB, then
    // -4 and -8 while quieter peaks come in. A peak of 0.5 is about -6.02 dB, above the -12 that
    // one more fall would give, so it takes over. Reordering the rows changes the expected
    // numbers.
    const Case cases[] = {
        { 1.0f, 0.0f, "full scale" },
        { 0.0f, -4.0f, "silence: the held peak falls 4 dB per tick" },
        { 0.00001f, -8.0f, "at the floor the level is -100 dB" },
        { 0.5f, 20.0f * std::log10 (0.5f), "a louder peak lifts it again" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        processor->outputPeak.store (c.peak);
        editor->timerCallback();
        EXPECT_NEAR (editor->getLeftEye().getPeakDb(), c.expectedDb, 1.0e-4f);
        EXPECT_EQ (editor->getRightEye().getPeakDb(), editor->getLeftEye().getPeakDb());
        // The tick takes the peak and leaves 0 behind, so the next one sees just what has been
        // played since.
        EXPECT_EQ (processor->outputPeak.load(), 0.0f);
    }
}

TEST_F (TambrixAudioProcessorEditorTest, PadHitsFlashOncePerTickAndHitsBeforeOpeningAreDropped)
{
    processor = makeProcessor();
    render (*processor, 1, 36 + 3); // pad 3 hit while no window is open
    // Without a pending hit at this point there would be nothing for the opening to drop.
    ASSERT_NE (processor->padHits[3].load(), 0);
    open();
    EXPECT_EQ (editor->getPad (3).getFlash(), 0.0f);

    // Two hits between two ticks are one flash.
    processor->triggerPad (7, 100, 0);
    processor->triggerPad (7, 100, 10);
    editor->timerCallback();
    EXPECT_EQ (editor->getPad (7).getFlash(), 1.0f);
    EXPECT_EQ (processor->padHits[7].load(), 0);

    editor->timerCallback();
    EXPECT_FLOAT_EQ (editor->getPad (7).getFlash(), 0.9f);

    // Pad 3 is among these. Had its hit from before the opening survived, the first tick would
    // have lit it and it would still be glowing after the second.
    for (int pad = 0; pad < 12; ++pad)
    {
        if (pad != 7)
        {
            EXPECT_EQ (editor->getPad (pad).getFlash(), 0.0f) << "pad " << pad;
        }
    }
}

TEST_F (TambrixAudioProcessorEditorTest, RoomChoiceSelectsAndLoadsTheRoomAndClosesTheList)
{
    open();
    click (editor->getRoomButton());
    // The list has a parent only while it is open, so a null parent further down means that it has
    // closed.
    ASSERT_EQ (editor->getRoomList().getParentComponent(), &editor->getContainer());

    click (*editor->getRoomList().getItem (5));
    EXPECT_EQ (processor->reverbPresetIndex.load(), 5);
    EXPECT_EQ (editor->getRoomList().getParentComponent(), nullptr);
    EXPECT_EQ (editor->getRoomButton().text, "SCRAP HEAP MALL");

    // The room's preset reached the reverb: the render is that of a processor told the room directly.
    auto direct = makeProcessor();
    direct->selectReverbPreset (5);
    auto untouched = makeProcessor();

    // Rendered once and kept, because a second render would go on from where the first ended. The
    // untouched processor shows that the room changes the sound at all; without that, matching
    // direct would prove nothing.
    const auto viaEditor = render (*processor, 40);
    EXPECT_TRUE (areEqual (viaEditor, render (*direct, 40)));
    EXPECT_FALSE (areEqual (viaEditor, render (*untouched, 40)));
}

TEST_F (TambrixAudioProcessorEditorTest, DirtChoiceSetsTheCharacterAndClosesTheList)
{
    open();
    click (editor->getDirtButton());
    // A row's index is the character itself, so choosing item 7 must store 7.
    click (*editor->getDirtList().getItem (7));

    EXPECT_EQ (processor->dirtCharacter.load(), 7);
    EXPECT_EQ (editor->getDirtList().getParentComponent(), nullptr);
    EXPECT_EQ (editor->getDirtButton().text, "BROADBAND+");
}

TEST_F (TambrixAudioProcessorEditorTest, PadSoundChosenInItsChooserReachesTheProcessor)
{
    writePadPictures();
    open();
    click (editor->getPad (8).getSettingsButton());
    auto& chooser = editor->getPad (8).getSoundChooser();
    ASSERT_EQ (chooser.getParentComponent(), &editor->getContainer());

    ZTListItem* row = nullptr;
    // A std::function, because a lambda held in an auto variable can't call itself by name. The
    // search walks the whole tree below the chooser, so it finds the row for sound 21 however
    // deeply the list nests it.
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* item = dynamic_cast<ZTListItem*> (child); item != nullptr && item->index == 21)
                row = item;

            find (*child);
        }
    };
    find (chooser);
    ASSERT_NE (row, nullptr);

    click (*row);
    EXPECT_EQ (processor->padSounds[8].load(), 21);
    EXPECT_EQ (editor->getPad (8).getSoundPicture().getPixelAt (0, 0), padPictureColour (21));
    EXPECT_EQ (processor->padSounds[0].load(), 0) << "other pads keep their sounds";
}

TEST_F (TambrixAudioProcessorEditorTest, OpeningAndClosingAHundredTimesLeavesTheAudioUntouched)
{
    processor = makeProcessor();
    auto reference = makeProcessor();
    const auto expected = render (*reference, 100);
    juce::AudioBuffer<float> actual (2, 100 * 512);

    // Does by hand what render() does, because an editor has to open and close around each block.
    // Note, velocity and sample position must match those in render(), or the two buffers couldn't
    // be equal.
    for (int block = 0; block < 100; ++block)
    {
        editor = std::make_unique<TambrixAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        // The tick takes the output peak and the pad hits from the processor between blocks, and
        // doing so must not alter the sound.
        editor->timerCallback();

        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;

        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 7);

        processor->processBlock (buffer, midi);
        editor.reset();

        for (int c = 0; c < 2; ++c)
            actual.copyFrom (c, block * 512, buffer, c, 0, 512);
    }

    EXPECT_TRUE (areEqual (actual, expected));
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}

TEST_F (TambrixAudioProcessorEditorTest, WorksWithoutTheAssetArchive)
{
    open();
    // No artwork was written for this test, so drawing the whole editor into an image takes the
    // painting code through the case of absent pictures.
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 1176);

    // Controls still work: a wheel turn on the master dial reaches the parameter.
    auto& dial = editor->getMasterGain();
    const auto before = processor->getParameters()[0]->getValue();
    dial.mouseWheelMove (SyntheticMouse::at (dial, 10.0f, 10.0f), SyntheticMouse::wheel (0.25f));
    EXPECT_NE (processor->getParameters()[0]->getValue(), before);
}

TEST_F (TambrixAudioProcessorEditorTest, EachKnobOfTheMainViewBindsItsParameterWithItsPlateLabelAndLook)
{
    writeArtwork();
    open();
    editor->setVisible (true); // hit testing only finds visible components
    // From half of its range each parameter can rise, which the upward drags in expectKnobs() rely
    // on.
    setEveryParameterToHalf();

    // The reverb and dirt knobs share a size of 51, a line width of 2 and a label offset of 15.
    // The tone knobs are 57 wide and use the dot style, a line width of 6 and an offset of 3,
    // which raises the label.
    const KnobRow rows[] = {
        { { 808, 308, 51, 51 }, "Dirt Level", "LEVEL", bigPlate, orange, false, 2.0f, 15.0f, "the dirt LEVEL" },
        { { 787, 81, 51, 51 }, "Reverb Level", "LEVEL", bigPlate, orange, false, 2.0f, 15.0f, "the reverb LEVEL" },
        { { 653, 81, 51, 51 }, "Reverb Decay", "DECAY", bigPlate, teal, false, 2.0f, 15.0f, "DECAY" },
        { { 639, 308, 51, 51 }, "Dirt Squeeze Amount", "SQUEEZE", bigPlate, teal, false, 2.0f, 15.0f, "SQUEEZE" },
        { { 723, 254, 51, 51 }, "Dirt Dist Amount", "DISTORTION", bigPlate, green, false, 2.0f, 15.0f, "DISTORTION" },
        { { 909, 48, 57, 57 }, "Tone Low Gain", "BASS", bigTopPlate, grey, true, 6.0f, 3.0f, "BASS, a raised label" },
        { { 1003, 48, 57, 57 }, "Tone Mid Gain", "MID", bigTopPlate, grey, true, 6.0f, 3.0f, "MID" },
        { { 1097, 48, 57, 57 }, "Tone High Gain", "TREBLE", bigTopPlate, grey, true, 6.0f, 3.0f, "TREBLE" },
    };

    expectKnobs (editor->getContainer(), rows, "editor-knob-plates");

    // The master dial draws itself whole: no plate and no label.
    auto* dial = dynamic_cast<MasterGain*> (editor->getContainer().getComponentAt (1031, 283));
    // The point looked up is the middle of the dial's place: 906 + 125 = 1031 and 238 + 45 = 283.
    ASSERT_NE (dial, nullptr);
    EXPECT_EQ (dial->getBounds(), juce::Rectangle<int> (906, 238, 250, 90));
    EXPECT_EQ (parametersMovedByDragging (*dial), std::vector<std::string> { "Main Volume" });
    EXPECT_FALSE (dial->plate.isValid());
    EXPECT_TRUE (dial->label.isEmpty());
}

TEST_F (TambrixAudioProcessorEditorTest, EachKnobOfTheSoundChooserBindsItsPadsParameterWithItsPlateLabelAndLook)
{
    writeArtwork();
    open();
    editor->setVisible (true);
    setEveryParameterToHalf();

    // Pad 5's chooser, opened as a user opens it; pad 5's parameters carry the prefix "F ".
    click (editor->getPad (5).getSettingsButton());
    auto& chooser = editor->getPad (5).getSoundChooser();
    ASSERT_EQ (chooser.getParentComponent(), &editor->getContainer());

    // Places are relative to the chooser. Knobs of 42 go with a line width of 2 and a label offset
    // of 15, those of 48 with the dot style, 5 and 8. The dirt mix has the look of the larger ones
    // on the plate of the smaller ones.
    const KnobRow rows[] = {
        { { 204, 72, 42, 42 }, "F Gain", "GAIN", smallNoTopPlate, orange, false, 2.0f, 15.0f, "GAIN" },
        { { 276, 69, 48, 48 }, "F Pan", "PAN", smallPlate, grey, true, 5.0f, 8.0f, "PAN" },
        { { 365, 69, 48, 48 }, "F Pitch", "PITCH", smallPlate, grey, true, 5.0f, 8.0f, "PITCH" },
        { { 532, 72, 42, 42 }, "F Transient", "TRANSIENT", smallNoTopPlate, teal, false, 2.0f, 15.0f, "TRANSIENT" },
        { { 457, 72, 42, 42 }, "F Decay", "DECAY", smallNoTopPlate, teal, false, 2.0f, 15.0f, "DECAY" },
        { { 534, 197, 42, 42 }, "F Velocity Range", "RANGE", smallNoTopPlate, green, false, 2.0f, 15.0f, "RANGE" },
        { { 446, 197, 42, 42 },
          "F Velocity Gain Curve",
          "GAIN CURVE",
          smallNoTopPlate,
          green,
          false,
          2.0f,
          15.0f,
          "GAIN CURVE" },
        { { 273, 306, 48, 48 }, "F Low Shelf Gain", "LOW SHELF", smallPlate, grey, true, 5.0f, 8.0f, "LOW SHELF" },
        { { 348, 306, 48, 48 }, "F High Shelf Gain", "HIGH SHELF", smallPlate, grey, true, 5.0f, 8.0f, "HIGH SHELF" },
        { { 456, 309, 42, 42 }, "F Reverb Send Gain", "REVERB", smallNoTopPlate, green, false, 2.0f, 15.0f, "REVERB" },
        { { 528, 306, 48, 48 },
          "F Dirt Mix",
          "CLEAN/DIRTY",
          smallNoTopPlate,
          grey,
          true,
          5.0f,
          8.0f,
          "CLEAN/DIRTY: the plate without a top, yet a raised label" },
    };

    expectKnobs (chooser, rows, "editor-chooser-knob-plates");
}

TEST_F (TambrixAudioProcessorEditorTest, RestoredSoundsReachTheChoosersRowScrollAndLargePicture)
{
    writeArtwork();
    open();
    editor->setVisible (true);

    // Pad 5's chooser is open when the state arrives, pad 7's is closed.
    click (editor->getPad (5).getSettingsButton());
    auto& openChooser = editor->getPad (5).getSoundChooser();
    auto& closedChooser = editor->getPad (7).getSoundChooser();
    ASSERT_EQ (openChooser.getParentComponent(), &editor->getContainer());
    // This chooser has to be closed while the state arrives, or the second case would only repeat
    // the first.
    ASSERT_EQ (closedChooser.getParentComponent(), nullptr);

    juce::MemoryBlock state;
    processor->writeState (state, true);
    // The two sounds differ, so a chooser showing the other pad's sound fails. Each also has a row
    // after it, which the icon check below needs and which the last sound, 29, would not have.
    writeInt (state, 4 * 5, 20);
    writeInt (state, 4 * 7, 11);
    processor->readState (state.getData(), (int) state.getSize(), true);
    processor->dispatchPendingMessages();

    // The second chooser opens as the window opens it, after the restore.
    click (editor->getPad (7).getSettingsButton());
    ASSERT_EQ (closedChooser.getParentComponent(), &editor->getContainer());

    struct Case
    {
        InstrumentView* chooser;
        int sound;
        const char* why;
    };

    const Case cases[] = {
        { &openChooser, 20, "open while the state was restored" },
        { &closedChooser, 11, "opened after the restore" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        auto& list = c.chooser->getSoundList();
        auto* row = list.getItem (c.sound);
        ASSERT_NE (row, nullptr);

        for (int i = 0; i < list.getNumItems(); ++i)
            EXPECT_EQ (list.getItem (i)->selected, i == c.sound) << "row " << i;

        // What the page shows: the row at the top of the list's view, its icon opaque, and the large picture.
        const auto rowArea = c.chooser->getLocalArea (row, row->getLocalBounds());
        // Both areas are in the chooser's coordinates, so their tops can be compared directly
        // whatever the scroll position.
        const auto viewArea = c.chooser->getLocalArea (&list.scrollView, list.scrollView.getLocalBounds());
        EXPECT_EQ (rowArea.getY(), viewArea.getY()) << "scrolled to the top of the view";

        const auto page = ComponentTesting::render (*c.chooser);
        TestImages::saveForInspection (page, "editor-chooser-restored-" + juce::String (c.sound));
        // 5 in plus half of 24 gives 17, the middle of the icon. A further 28 down lies the icon
        // of the next row, sound 21 or 12.
        EXPECT_EQ (page.getPixelAt (rowArea.getX() + 17, rowArea.getCentreY()), listIconColour (c.sound))
            << "the row's icon, 24 wide, 5 in";
        EXPECT_EQ (page.getPixelAt (rowArea.getX() + 17, rowArea.getCentreY() + 28), listIconColour (c.sound + 1))
            << "the next row's icon, opaque under the unselected rows' translucent text colour";
        EXPECT_EQ (page.getPixelAt (100, 80), largePictureColour (c.sound)) << "the large picture";
        // Checked in both rounds: showing a restored sound must not count as a choice by the user,
        // which would send a sound back to the processor.
        EXPECT_EQ (processor->padSounds[5].load(), 20) << "nothing was written back";
    }
}
} // namespace
