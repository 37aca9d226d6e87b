/*
 * Checks when the browser's two scrolling lists keep their position and when they return to the
 * top. The view is built directly on a real library and a delegate that does nothing, without the
 * processor or the controller, so the view's own handling of the lists is what is measured. Scroll
 * positions are set first, a bank is then picked or shown, and the positions are read back.
 */
#include "presets/PresetManagerView.h"
#include "presets/PresetTestFiles.h"
#include "support/ComponentTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ComponentTesting;

struct AcceptingDelegate final : PresetManagerView::Delegate
{
    // Reports success without loading anything, as these tests need no sound state.
    bool loadPreset (int, int) override { return true; }
    std::unique_ptr<juce::MemoryBlock> getCurrentState() override { return std::make_unique<juce::MemoryBlock> (4); }
    void importPreset() override {}
    void exportPreset() override {}
    void deletePreset (int, int) override {}
};

// Twenty factory banks of thirty presets each: both lists are longer than their scrollers.
class PresetManagerViewScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // For bank 8 and item 0 the path is "Factory Presets/08_Bank 8/00_Kit 0.tambrixpreset",
        // which the list shows as "Kit 0". The two-digit prefix keeps names in numeric order, with
        // 02 before 10.
        for (int bank = 0; bank < 20; ++bank)
            for (int item = 0; item < 30; ++item)
                PresetTestFiles::writePreset (
                    data,
                    juce::String::formatted (
                        "Factory Presets/%02d_Bank %d/%02d_Kit %d.tambrixpreset", bank, bank, item, item));

        // The library is created after the files are written, and nothing later in the set-up asks
        // it to look at the disk again.
        library = std::make_unique<PresetLibrary>();
        ASSERT_TRUE (library->selectPreset (0, 0));
        host.setSize (1176, 400);
        view = std::make_unique<PresetManagerView> (*library, host, &delegate, makeTheme());
        view->setBounds (676, 10, 450, 370);
    }

    static RevealBarTheme makeTheme()
    {
        return RevealBarTheme (juce::Font(), 16.0f, {}, {}, {}, {}, {}, {}, {}, {}, {}, { 8.0f, 6.0f });
    }

    // Members are destroyed in reverse order, so the view goes before the delegate, host and
    // library it was given. Keep it declared last.
    TemporaryDataFolder data;
    std::unique_ptr<PresetLibrary> library;
    juce::Component host;
    AcceptingDelegate delegate;
    std::unique_ptr<PresetManagerView> view;
};

TEST_F (PresetManagerViewScrollTest, PickingABankKeepsTheBankListWhereTheUserScrolledIt)
{
    auto& banks = view->getBankScroller();
    auto& presets = view->getPresetScroller();
    // Both offsets must lie within the scrollable range, which is why the lists have to be long.
    banks.setViewPosition (0, 100);
    presets.setViewPosition (0, 300);

    click (*view->getBankList().getRow (8));

    EXPECT_EQ (view->getShownBank(), 8);
    EXPECT_EQ (view->getPresetList().getRow (0)->getText(), "Kit 0");
    EXPECT_EQ (banks.getViewPositionY(), 100);
    EXPECT_EQ (presets.getViewPositionY(), 0) << "another bank's presets start at the top";
}

TEST_F (PresetManagerViewScrollTest, ShowingTheSameBankAgainKeepsThePresetListsPosition)
{
    auto& presets = view->getPresetScroller();
    presets.setViewPosition (0, 300);

    // Bank 0 is already on show, because the set-up selected its first preset.
    view->showBank (0);
    EXPECT_EQ (presets.getViewPositionY(), 300);
    EXPECT_EQ (view->getPresetList().getNumRows(), 30);

    // Showing a bank that does not exist shows none of its presets.
    view->showBank (99);
    EXPECT_EQ (view->getPresetList().getNumRows(), 0);
    EXPECT_EQ (presets.getViewPositionY(), 0);
}
} // namespace
