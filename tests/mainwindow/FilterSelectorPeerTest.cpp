// The filter selector plugged into the main window: Filter setup opens it on the model, the
// register values reach it, and the program-module state is kept and cleared on a lost motor.
#include "filters/FilterSelector.h"
#include "params/EditModel.h"
#include "params/ParamControl.h"
#include "platform/WindowMessages.h"

#include "../filters/SelectorFiles.h"
#include "MainWindowTestKit.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <QComboBox>
#include <QLabel>

namespace {

using namespace vx;

class FilterSelectorPeerTest : public vxtest::TWindowFixture {
protected:
    FilterSelectorPeerTest()
    {
        vxtest::WriteBytes(Dir / "manyfiltbig.dat", vxtest::LargeFile());
        vxtest::WriteBytes(Dir / "manyfilt.dat", vxtest::SmallFile());
        Tables[0].Pages.push_back(vxtest::EditRow("Load factor", 13, 1 | efEditable, 0.0001));
        TformFilterSelector::TOptions options;
        options.Boxes = &Boxes;
        options.LocateFile = [this](const std::string& name) { return (Dir / name).string(); };
        Selector = std::make_unique<TformFilterSelector>(options);
        TSessionPeers peers;
        peers.FilterSelector = Selector.get();
        peers.Boxes = &Boxes;
        peers.Display = &Display;
        peers.SelectionDialog = &Selection;
        Window->SetPeers(peers);
        Window->FShowFilterSelector = [this] { Selector->Open(Window->Window()); };
    }
    ~FilterSelectorPeerTest() override { Window.reset(); }
    vxtest::TTempDir Dir;
    std::unique_ptr<TformFilterSelector> Selector;
};

TEST_F(FilterSelectorPeerTest, FilterSetupOpensItOnTheSmallServosModel)
{
    Window->SelectMotorModel(3);
    vxtest::Drain();
    Window->FilterselectorClick();
    ASSERT_TRUE(Selector->isVisible());
    EXPECT_EQ(Selector->FMainWindow, Window->Window());
    EXPECT_EQ(Selector->lblMotorType->text(), "VOX140");
    EXPECT_EQ(Selector->lblFilterVersion->text(), "1.7");
    EXPECT_TRUE(Boxes.Shown.empty());

    // Kind 3: column 1, row 2, damping 1, feed-forward 4, current filter 1.
    Report(165, 3 | (1 << 4) | (2 << 7) | (1 << 10) | (4 << 13) | (1 << 16));
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->FChoice.SelCol == 1; }, 5000));
    EXPECT_EQ(Selector->FChoice.SelRow, 2);
    EXPECT_EQ(Selector->lblKRF->text(), "KSF13114");

    Report(13, 12345);
    CParamControl* loadFactor = Window->FindControlByRegister(13);
    ASSERT_NE(loadFactor, nullptr);
    EXPECT_EQ(Selector->lblLoadFactorReadout->text().toStdString(), loadFactor->GetValueText());
}

TEST_F(FilterSelectorPeerTest, ALargeServosDividerAndVelocities)
{
    Window->SelectMotorModel(12);
    vxtest::Drain();
    EXPECT_EQ(Selector->lblMotorType->text(), "VOX400");
    Selector->SampleDividers().ItemIndex = 1;
    Report(236, 1 << 13);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->cbSampFreqDiv->itemText(0) == "1.0 ms"; }, 5000));
    EXPECT_EQ(Selector->cbSampFreqDiv->itemText(1), "2.0 ms");
    EXPECT_EQ(Selector->FChoice.Dividers.ItemIndex, 1);
    Report(157, 1);
    Report(157, 2);
    EXPECT_EQ(Selector->FDivider, 2);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->cbSampFreqDiv->currentIndex() == 1; }, 5000));

    // Velocities only while it is visible.
    Report(11, 77);
    vxtest::Drain();
    EXPECT_EQ(Selector->FActualVelocity, 0);
    Window->FilterselectorClick();
    Report(12, 88);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->FActualVelocity == 88; }, 5000));
}

TEST_F(FilterSelectorPeerTest, TheProgramStateIsTheSelectorsAndALostMotorClearsIt)
{
    IFilterSelector& peer = *Selector;
    peer.SetProgramState(1);
    EXPECT_EQ(Selector->FProgramRunning, 1);
    EXPECT_EQ(peer.ProgramState(), 1);
    Send(WM_VX_LINK, lkLost, 1);
    EXPECT_EQ(Selector->FProgramRunning, 0);
    EXPECT_EQ(peer.ProgramState(), 0);
}

} // namespace
