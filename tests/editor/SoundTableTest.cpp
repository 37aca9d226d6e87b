/*
 * Checks the lookup from a sound's row to its list name and picture names, and from a pad number
 * to its note name. Indexes outside a table must give empty strings, not a failure.
 */
#include "editor/SoundTable.h"

#include <gtest/gtest.h>

#include <limits>

TEST (SoundTableTest, NamesPicturesByStemAndNothingOutsideTheTable)
{
    struct Case
    {
        int sound;
        const char* listName;
        const char* padPicture;
        const char* why;
    };

    // File numbers are usually the row plus 1, as in row 24 with 25, but row 21 repeats 21, so a
    // name cannot be computed from its row.
    const Case cases[] = {
        { 0, "BASS DRUM + MALLET", "i_pad_01_bassdrum_mallet.png", "the first row" },
        { 20, "TEFLON TRAY + HAND", "i_pad_21_teflontray_hand.png", "rows 20 and 21 share the number 21" },
        { 21, "TEFLON TRAY + MALLET", "i_pad_21_teflontray_mallet.png", "rows 20 and 21 share the number 21" },
        { 24, "TOM + HAND OPEN", "i_pad_25_tomhand_damped.png", "OPEN shows the damped picture" },
        { 25, "TOM + HAND DAMPED", "i_pad_26_tomhand_open.png", "DAMPED shows the open picture" },
        { 29, "WOOD KNOB LARGE", "i_pad_30_woodknoblarge_woodenstick.png", "the last row" },
        { 30, "", "", "one past the table" },
        { -1, "", "", "negative" },
        { 127, "", "", "the engine's last slot" },
        { std::numeric_limits<int>::max(), "", "", "the largest int" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (SoundTable::getListName (c.sound), c.listName);
        EXPECT_EQ (SoundTable::getPadPictureName (c.sound), c.padPicture);
        // The other two pictures must be missing exactly where the list name is.
        EXPECT_EQ (SoundTable::getListIconName (c.sound).isEmpty(), *c.listName == 0);
        EXPECT_EQ (SoundTable::getLargePictureName (c.sound).isEmpty(), *c.listName == 0);
    }

    EXPECT_EQ (SoundTable::getPadNoteName (1), "C#");
    // Twelve notes run from 0 to 11, so 12 is the first index past the end.
    EXPECT_EQ (SoundTable::getPadNoteName (11), "B");
    EXPECT_EQ (SoundTable::getPadNoteName (12), "");
}
