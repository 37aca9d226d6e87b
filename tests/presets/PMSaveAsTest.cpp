#include "presets/PMSaveAs.h"
#include "presets/PMModalDialogue.h"
#include "support/ComponentTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ComponentTesting;

struct SaveAsRecorder final : PMSaveAs::Delegate
{
    bool presetNameExists (int, const juce::String& name) override { return existing.contains (name); }
    void saveAsCancelled() override { ++numCancelled; }
    bool saveAsConfirmed (int bank, const juce::String& name, juce::MemoryBlock* state) override
    {
        saved.add (juce::String (bank) + ":" + name);
        savedSize = state != nullptr ? (int) state->getSize() : -1;
        return true;
    }

    juce::StringArray existing { "Big Kit" };
    juce::StringArray saved;
    int savedSize = -2;
    int numCancelled = 0;
};

// The box as the browser shows it, for bank 3, holding a 5-byte state.
class PMSaveAsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saveAs.setBounds (0, 0, 424, 344);
        show ("Start");
    }

    void show (const juce::String& name)
    {
        PresetRecord record;
        record.name = name;
        // Moves the block into the box, so the test reaches it afterwards through hasPendingState
        // or the size the recorder noted.
        saveAs.show (3, record, std::make_unique<juce::MemoryBlock> (5));
        dispatchPendingMessages();
    }

    void retype (const juce::String& name)
    {
        // Empties the field with real key input before typing, so the case with an empty name ends
        // with an empty field.
        saveAs.getNameField().selectAll();
        pressKey (saveAs.getNameField(), juce::KeyPress::deleteKey);
        type (saveAs.getNameField(), name);
        // JUCE text fields announce changes through posted messages, so without this the buttons
        // would still reflect the previous name.
        dispatchPendingMessages();
    }

    void pressReturn()
    {
        pressKey (saveAs.getNameField(), juce::KeyPress::returnKey);
        dispatchPendingMessages();
    }

    SaveAsRecorder recorder;
    PMSaveAs saveAs { &recorder };
};

TEST_F (PMSaveAsTest, NameDecidesBetweenSaveFadedSaveAndOverwrite)
{
    // Save can be enabled, visible but disabled, or hidden with Overwrite in its place.
    enum Shown
    {
        live,
        faded,
        overwrite
    };

    struct Case
    {
        const char* name;
        Shown shown;
        const char* why;
    };

    const Case cases[] = {
        { "New Kit", live, "a new name" },
        { "Big Kit", overwrite, "the bank holds this name" },
        { "B", faded, "one character" },
        { "", faded, "empty" },
        { "..", faded, "would name the parent folder" },
        { "Kit/Two", faded, "would make a path" },
        { "Kit:Two", faded, "no file may be named so" },
        { "~Kit", faded, "the library never saves a name starting with ~" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        retype (c.name);
        // The field takes the text as typed, even the characters no name may hold. The verdict
        // shows on the buttons and not by dropping keys.
        EXPECT_EQ (saveAs.getNameField().getText(), c.name);
        EXPECT_EQ (saveAs.getSaveButton().isVisible(), c.shown != overwrite);
        EXPECT_EQ (saveAs.getOverwriteButton().isVisible(), c.shown == overwrite);
        // Covers the overwrite case too: there Save is hidden and also disabled, so Return cannot
        // trigger it.
        EXPECT_EQ (saveAs.getSaveButton().isButtonEnabled(), c.shown == live);

        // A faded Save ignores both the click and Return.
        if (c.shown == faded)
        {
            // The recorder is not cleared between cases. It can stay empty because the live and
            // overwrite cases do not press anything.
            click (saveAs.getSaveButton());
            pressReturn();
            EXPECT_TRUE (recorder.saved.isEmpty());
            EXPECT_TRUE (saveAs.hasPendingState());
        }
    }
}

TEST_F (PMSaveAsTest, ShowingAnExistingNameOffersOverwriteAtOnceAndReturnNeverOverwrites)
{
    show ("Big Kit");
    EXPECT_TRUE (saveAs.getOverwriteButton().isVisible());

    // Overwriting takes a deliberate click: Return does nothing here, and the state stays pending
    // for the click that follows.
    pressReturn();
    EXPECT_TRUE (recorder.saved.isEmpty());

    click (saveAs.getOverwriteButton());
    EXPECT_EQ (recorder.saved, juce::StringArray ("3:Big Kit"));
    EXPECT_EQ (recorder.savedSize, 5);
    EXPECT_FALSE (saveAs.hasPendingState()) << "freed once saved";
}

TEST_F (PMSaveAsTest, ReturnOnALiveSaveSavesTheTypedName)
{
    retype ("Fresh");
    pressReturn();
    EXPECT_EQ (recorder.saved, juce::StringArray ("3:Fresh"));
    EXPECT_FALSE (saveAs.hasPendingState());
}

TEST_F (PMSaveAsTest, EscapeAndCancelFreeTheStateAndSaveNothing)
{
    pressKey (saveAs.getNameField(), juce::KeyPress::escapeKey);
    dispatchPendingMessages();
    EXPECT_EQ (recorder.numCancelled, 1);
    EXPECT_FALSE (saveAs.hasPendingState());

    // Shown again with a new block, so the second check proves that the Cancel button frees the
    // state and not just that Escape did.
    show ("Start");
    click (saveAs.getCancelButton());
    EXPECT_EQ (recorder.numCancelled, 2);
    EXPECT_FALSE (saveAs.hasPendingState());
    EXPECT_TRUE (recorder.saved.isEmpty());
}

TEST_F (PMSaveAsTest, LaysOutTheFieldWithItsButtonsBelowItsRightEdge)
{
    // The field is centred, (424 - 200) / 2 = 112, and ends at 312. Save is 56 wide and ends there
    // too, so it starts at 256, 5 pixels below the field; Cancel sits 8 pixels to its left, at 256
    // - 8 - 48 = 200.
    EXPECT_EQ (saveAs.getNameField().getBounds(), juce::Rectangle<int> (112, 162, 200, 24));
    EXPECT_EQ (saveAs.getSaveButton().getBounds(), juce::Rectangle<int> (256, 191, 56, 24));
    EXPECT_EQ (saveAs.getOverwriteButton().getBounds(), saveAs.getSaveButton().getBounds());
    EXPECT_EQ (saveAs.getCancelButton().getBounds(), juce::Rectangle<int> (200, 191, 48, 24));
}

// Keeps each answer as result, bank and item, leaving out the dialogue pointer.
struct DialogueRecorder final : PMModalDialogue::Delegate
{
    void dialogueFinished (PMModalDialogue*, int result, int bank, int item) override
    {
        finished.push_back ({ result, bank, item });
    }
    std::vector<std::array<int, 3>> finished;
};

TEST (PMModalDialogueTest, DeleteReportsThePresetItWasShownForAndEitherButtonCloses)
{
    juce::Component parent;
    DialogueRecorder recorder;
    PMModalDialogue dialogue (&parent, &recorder);
    dialogue.setBounds (0, 0, 424, 344);

    // Showing adds the dialogue to the parent given at construction. The bank and item are held
    // until a button is pressed.
    dialogue.show ("Delete preset?", "Big Kit", 2, 7);
    EXPECT_EQ (dialogue.getParentComponent(), &parent);
    EXPECT_EQ (dialogue.getTitleLabel().getText(), "Delete preset?");
    EXPECT_EQ (dialogue.getTextLabel().getText(), "Big Kit");
    EXPECT_EQ (dialogue.getDeleteButton().getBounds(), juce::Rectangle<int> (279, 198, 48, 24));
    EXPECT_EQ (dialogue.getCancelButton().getBounds(), juce::Rectangle<int> (221, 198, 48, 24));

    click (dialogue.getCancelButton());
    // Cancel closes the dialogue without telling the delegate, so a caller hears about a confirmed
    // delete and nothing else.
    EXPECT_TRUE (recorder.finished.empty());
    EXPECT_EQ (dialogue.getParentComponent(), nullptr);

    dialogue.show ("Delete preset?", "Big Kit", 2, 7);
    click (dialogue.getDeleteButton());
    // Delete reports result 1 together with the bank 2 and item 7 passed to show.
    EXPECT_EQ (recorder.finished, (std::vector<std::array<int, 3>> { { 1, 2, 7 } }));
    EXPECT_EQ (dialogue.getParentComponent(), nullptr);
}
} // namespace
