// The analogue input filter window plugged into the main window: Filter setup on a stepper
// opens it with the main window's id, and the values of registers 101 to 105 reach it.
#include "filters/AnalogFilters.h"

#include "MainWindowTestKit.h"

#include <QLineEdit>

namespace {

using namespace vx;

// Builds the filter dialog on the fixture's message boxes and queue, hands it to the main window
// as a peer and follows one click through both. The click ends in FShowAnalogFilters, which copies
// the window id, family and online state into the dialog before showing it. The dialog's reads and
// writes land in the shared Queue, and reported values come back through the peer pointer to its
// edits.
class AnalogFiltersPeerTest : public vxtest::TWindowFixture {
protected:
    AnalogFiltersPeerTest()
    {
        TformAnalogFilters::TOptions options;
        options.Boxes = &Boxes;
        options.QueueWrite = [this](int address, int reg, int value) { Queue.QueueWriteRegister(address, reg, value, 2); };
        options.QueueRead = [this](int address, int reg) { Queue.QueueReadRegister(address, reg, -1, false, 2); };
        Dialog = std::make_unique<TformAnalogFilters>(options);
        TSessionPeers peers;
        peers.AnalogFilters = Dialog.get();
        peers.FilterSelector = &Filter;
        peers.Boxes = &Boxes;
        peers.Display = &Display;
        peers.SelectionDialog = &Selection;
        Window->SetPeers(peers);
        Window->FShowAnalogFilters = [this] {
            Dialog->FMainWindow = Window->Window();
            Dialog->FMotorFamily = Window->FMotorFamily;
            Dialog->FOnline = Window->FOnline;
            Dialog->show();
        };
    }
    // Window belongs to the base class and would outlive Dialog, to which it holds a raw pointer,
    // so it is destroyed here first.
    ~AnalogFiltersPeerTest() override { Window.reset(); }
    std::unique_ptr<TformAnalogFilters> Dialog;
};

TEST_F(AnalogFiltersPeerTest, FilterSetupOnAStepperReadsTheInputsAndTheValuesArrive)
{
    Switch(1);
    Window->FOnline = true;
    // Drops the calls queued by the switch, so the counts below belong to the click.
    Queue.Calls.clear();
    Window->FilterselectorClick();
    ASSERT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->FMainWindow, Window->Window());
    EXPECT_EQ(Queue.Of("write").size(), 8u);
    EXPECT_EQ(Queue.Of("read").size(), 32u);
    Report(101, 2);
    Report(102, 512);
    Report(105, 33);
    EXPECT_EQ(Dialog->FValueEdits[1]->text(), "2.5024");
    EXPECT_EQ(Dialog->FFilterEdits[1]->text(), "33");
}

} // namespace
