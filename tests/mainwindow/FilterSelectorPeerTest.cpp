// The filter selector plugged into the main window: Filter setup opens it on the model, the
// register values reach it, and the program-module state is kept and cleared on a lost motor.
#include "filters/FilterSelector.h"
#include "filters/FilterUploadDialogs.h"
#include "params/EditModel.h"
#include "params/ParamControl.h"
#include "platform/WindowMessages.h"
#include "ui/ModalRun.h"

#include "../filters/SelectorFiles.h"
#include "MainWindowTestKit.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

using namespace vx;

// A main window with a real filter selector as its peer, reading data files from a temporary
// directory. Tests send register values through the window and read the selector's fields and
// labels, so they cover the way between the two.
class FilterSelectorPeerTest : public vxtest::TWindowFixture {
protected:
    FilterSelectorPeerTest()
    {
        // The files are written before the selector is made, because LocateFile resolves a bare
        // file name against this directory.
        vxtest::WriteBytes(Dir / "manyfiltbig.dat", vxtest::LargeFile());
        vxtest::WriteBytes(Dir / "manyfilt.dat", vxtest::SmallFile());
        Tables[0].Pages.push_back(vxtest::EditRow("Load factor", 13, 1 | efEditable, 0.0001));
        TformFilterSelector::TOptions options;
        options.Boxes = &Boxes;
        options.LocateFile = [this](const std::string& name) { return (Dir / name).string(); };
        // A register without a control in the test table is skipped silently, so the set of bound
        // rows decides which registers an upload can rescale.
        options.RescaleControl = [this](int reg, double factor) {
            if (CParamControl* control = Window->FindControlByRegister(reg))
                control->Rescale(factor);
        };
        Selector = std::make_unique<TformFilterSelector>(options);
        TSessionPeers peers;
        peers.FilterSelector = Selector.get();
        peers.Boxes = &Boxes;
        peers.Display = &Display;
        peers.SelectionDialog = &Selection;
        Window->SetPeers(peers);
        Window->FShowFilterSelector = [this] { Selector->Open(Window->Window()); };
    }
    // The window goes first: it was given a plain pointer to the selector, and members of this
    // class are destroyed before those of the base.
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
    // The word just reported is 3 + 16 + 256 + 1024 + 32768 + 65536 = 99603. Its fields must come
    // apart again as the column, the row and the filter name checked below.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->FChoice.SelCol == 1; }, 5000));
    EXPECT_EQ(Selector->FChoice.SelRow, 2);
    EXPECT_EQ(Selector->lblKRF->text(), "KSF13114");

    Report(13, 12345);
    CParamControl* loadFactor = Window->FindControlByRegister(13);
    ASSERT_NE(loadFactor, nullptr);
    // Comparing with the control's own text keeps the scale and number format of the row out of
    // the expectation.
    EXPECT_EQ(Selector->lblLoadFactorReadout->text().toStdString(), loadFactor->GetValueText());
}

TEST_F(FilterSelectorPeerTest, ALargeServosDividerAndVelocities)
{
    Window->SelectMotorModel(12);
    vxtest::Drain();
    EXPECT_EQ(Selector->lblMotorType->text(), "VOX400");
    // The choice is made before the sampling period is known, so the test also shows that filling
    // in the texts keeps index 1 chosen.
    Selector->SampleDividers().ItemIndex = 1;
    Report(236, 1 << 13);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->cbSampFreqDiv->itemText(0) == "1.0 ms"; }, 5000));
    EXPECT_EQ(Selector->cbSampFreqDiv->itemText(1), "2.0 ms");
    EXPECT_EQ(Selector->FChoice.Dividers.ItemIndex, 1);
    Report(157, 1);
    Report(157, 2);
    // Of two reports the later one counts; divider 2 then selects the second entry, index 1.
    EXPECT_EQ(Selector->FDivider, 2);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->cbSampFreqDiv->currentIndex() == 1; }, 5000));

    // Velocities only while it is visible.
    Report(11, 77);
    // Pending messages are handled first; otherwise the zero below could merely mean that the
    // value had not arrived yet.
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

TEST_F(FilterSelectorPeerTest, ALargeMotorsUploadReachesTheQueueInOrderWithItsReadBacks)
{
    // Accepts each dialog at once without showing it. The hook is removed after the upload so that
    // it does not answer dialogs of later tests.
    vx::SetModalHook([](QDialog& dialog) {
        dialog.done(QDialog::Accepted);
        return dialog.result();
    });
    Window->SelectMotorModel(12);
    // The upload starts from divider 1 and the choice of index 1 leads to divider 2, which gives
    // the rescaling its factor.
    Report(157, 1);
    vxtest::Drain();
    Window->FilterselectorClick();
    Selector->SampFreqDivChange(1);
    // With a left margin of 12 and cells of 25, x = 67 falls in column 2 and y = 30 in row 1.
    Selector->GridMouseUp(12 + 50 + 5, 25 + 5);
    Selector->DampingClick(0);
    Selector->FeedForwardClick(3);
    ASSERT_EQ(Selector->lblKRF->text(), "KRF24203");
    ASSERT_NE(Window->FindControlByRegister(5), nullptr);
    Report(5, 2097);
    // Selecting the model and opening the selector may queue calls too; the indices below count
    // from the upload's first write.
    Queue.Calls.clear();
    Selector->btnLoadFilterClick();
    vxtest::Drain();
    vx::SetModalHook({});
    std::vector<int> writes;
    for (const vxtest::TQueueCall& call : Queue.Of("write"))
        writes.push_back(call.Reg);
    // Guards the fixed indices: one write to register 2, 23 to registers 121 to 143, then 157 and
    // 155 make 26.
    ASSERT_GE(writes.size(), 26u);
    EXPECT_EQ(writes[0], 2);
    EXPECT_EQ(writes[1], 121);
    EXPECT_EQ(writes[23], 143);
    EXPECT_EQ(writes[24], 157);
    EXPECT_EQ(writes[25], 155);
    EXPECT_EQ(writes.back(), 2);
    // The rescaled registers the test table binds are written from their controls, doubled
    // velocities and accelerations times four; every other write is read back.
    const std::vector<vxtest::TQueueCall> all = Queue.Of("write");
    const auto rescaled = std::find_if(all.begin(), all.end(), [](const vxtest::TQueueCall& c) { return c.Reg == 5; });
    ASSERT_NE(rescaled, all.end());
    // 2097 times the divider ratio 2 / 1.
    EXPECT_EQ(rescaled->Value, 4194);
    EXPECT_EQ(Queue.Of("read").size(), Queue.Of("write").size() - 4);
    EXPECT_EQ(Selector->FDivider, 2);
}

} // namespace
