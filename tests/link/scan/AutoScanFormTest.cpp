// The auto scan dialog: its controls, a full scan over three ports as the user sees it, Select
// and its result, the skip key, the help window and the call the main window makes.
#include "ScanFixture.h"
#include "WaitUntil.h"

#include "link/gui/AutoScanForm.h"
#include "link/gui/AutoScanHelpForm.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using vx::TAutoScanForm;
using vxtest::TScanLine;
using vxtest::WaitUntil;

namespace {

// A full scan over three silent ports takes about three minutes.
constexpr int FullScanBoundMs = 290000;

// Each test gets a fresh dialog, already shown and carrying the test texts. FHelp is declared
// before FForm because the form receives its address: members are built in this order and
// destroyed in reverse, so the help window outlives the form that points to it.
class AutoScanFormTest : public ::testing::Test {
protected:
    AutoScanFormTest()
    {
        const vx::TAutoScanTexts texts = vxtest::TestTexts();
        for (int i = 0; i < vx::AutoScanTextCount; ++i)
            FForm.SetLanguageText(vx::AutoScanFirstTextId + i, QString::fromStdString(texts[static_cast<std::size_t>(i)]));
        FForm.show();
    }

    std::string Cell(int row, int column) const
    {
        // Callers count rows from 1, as the keys of AutoScanRows do, while Qt counts from 0.
        // item() returns null for a cell that was never filled, which reads here as an empty
        // string.
        const QTableWidgetItem* item = FForm.sgAutoScanList->item(row - 1, column);
        return item ? item->text().toStdString() : std::string();
    }
    std::string Status() const { return FForm.edtStatus->text().toStdString(); }
    bool StatusHas(const std::string& part) const { return Status().find(part) != std::string::npos; }
    void PressKey(QEvent::Type type)
    {
        // sendEvent hands the key straight to the form and returns once it is handled, so the
        // keyboard focus plays no part.
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(&FForm, &key);
    }
    int SelectRow(int row)
    {
        // An earlier selection may have hidden the dialog, so it is shown again before the row is
        // made current. The handler runs directly, and result() then holds the code it closed
        // with.
        FForm.show();
        FForm.sgAutoScanList->setCurrentCell(row - 1, 0);
        FForm.btnSelectClick();
        return FForm.result();
    }

    vx::TAutoScanHelpForm FHelp;
    TAutoScanForm FForm{nullptr, &FHelp};
};

} // namespace

TEST_F(AutoScanFormTest, ControlsAndHelpWindow)
{
    EXPECT_EQ(FForm.size(), QSize(622, 296));
    const int widths[] = {210, 76, 76, 76, 76, 81};
    const char* headers[] = {"Model", "Serial no.", "Motor firmware", "Module firmware", "Port", "Address"};
    ASSERT_EQ(FForm.sgAutoScanList->columnCount(), 6);
    // An empty grid keeps one blank row, so a row count of 1 does not tell whether a motor was
    // found; AutoScanRows does.
    EXPECT_EQ(FForm.sgAutoScanList->rowCount(), 1);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(FForm.sgAutoScanList->columnWidth(c), widths[c]);
        EXPECT_EQ(FForm.sgAutoScanList->horizontalHeaderItem(c)->text().toStdString(), headers[c]);
    }
    EXPECT_EQ(FForm.windowTitle(), "Auto COM port scan");
    EXPECT_EQ(FForm.btnScan->text(), "&Scan all");
    EXPECT_EQ(FForm.btnScan->toolTip(), "Scans all ports for all motor addresses.");
    EXPECT_EQ(FForm.Button2->toolTip(), "Scans all ports, but only for motor addresses 254 + 255");
    EXPECT_TRUE(FForm.edtStatus->isReadOnly());
    EXPECT_FALSE(FForm.Button1->isVisible());
    EXPECT_FALSE(FForm.Button1->isEnabled());
    EXPECT_FALSE(FForm.btnHelp->isVisible());

    FForm.btnHelpClick();
    EXPECT_TRUE(FHelp.isVisible());
    EXPECT_EQ(FHelp.size(), QSize(428, 296));
    EXPECT_TRUE(FHelp.lblHelpText->text().startsWith("This is the Auto Scan help dialog."));
    FForm.close();
    EXPECT_FALSE(FHelp.isVisible());
}

TEST_F(AutoScanFormTest, FullScanOfThreePortsListsTheTwoMotors)
{
    TScanLine com3(3);
    // The word 0x2025 is shown as "v2.05 beta" below: bit 0x2000 marks the beta, and the nibbles
    // of 0x25 are the two version parts.
    vxtest::MakeSmallServo(com3.Motor(), 17, 12345, 0x2025);
    TScanLine com5(5);
    vxtest::MakeStepperWithEthernet(com5.Motor(), 33, 70001, 0x0703);
    TScanLine com7(7);  // open, but nothing answers

    FForm.btnScanClick();
    // btnScanClick returns while the scan is still running, so the controls can be checked in that
    // state. Button1 skips a port and is enabled just while a scan runs.
    ASSERT_TRUE(FForm.Scanning());
    EXPECT_FALSE(FForm.btnScan->isEnabled());
    EXPECT_FALSE(FForm.btnSelect->isEnabled());
    EXPECT_FALSE(FForm.btnCancel->isEnabled());
    EXPECT_TRUE(FForm.Button2->isEnabled());
    EXPECT_TRUE(FForm.Button1->isEnabled());
    EXPECT_TRUE(FForm.edtStatus->font().bold());
    // The dialog cannot be closed while it scans.
    FForm.close();
    FForm.reject();
    EXPECT_TRUE(FForm.isVisible());
    ASSERT_TRUE(WaitUntil([&] { return StatusHas("Checking COM3, address 255, Baudrate: 19200     Hit any key"); }, 5000))
        << Status();

    ASSERT_TRUE(WaitUntil([&] { return !FForm.Scanning(); }, FullScanBoundMs));
    EXPECT_EQ(Status(), "Scan finished.");
    EXPECT_FALSE(FForm.edtStatus->font().bold());
    EXPECT_TRUE(FForm.btnScan->isEnabled());
    EXPECT_TRUE(FForm.btnSelect->isEnabled());
    EXPECT_TRUE(FForm.btnCancel->isEnabled());
    EXPECT_FALSE(FForm.Button1->isEnabled());

    ASSERT_EQ(FForm.sgAutoScanList->rowCount(), 2);
    const std::vector<std::string> row1 = {"Vox140 Module: None", "12345", "v2.05 beta", "N/A", "COM3", "17"};
    const std::vector<std::string> row2 = {"RUK341 Module: VOX00-EIx", "70001", "v3.01", "v3.07", "COM5", "33"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(Cell(1, c), row1[static_cast<std::size_t>(c)]) << "column " << c;
        EXPECT_EQ(Cell(2, c), row2[static_cast<std::size_t>(c)]) << "column " << c;
    }
    ASSERT_EQ(vx::AutoScanRows.size(), 2u);

    // COM3: its motor's own address is not probed again; COM7: every address, 250 too.
    std::vector<int> order;
    for (int k = 1; k <= vx::TAutoScan::FullAddressCount; ++k)
        order.push_back(vx::TAutoScan::FullScanAddress(k));
    std::vector<int> withoutOwn = order;
    // The motor at 17 is found through its answer to 255, the first probe, and is then left out.
    // erase keeps the order of the rest, so the comparison checks the sequence as well as the set.
    std::erase(withoutOwn, 17);
    EXPECT_EQ(com3.ProbedAddresses(), withoutOwn);
    EXPECT_FALSE(com5.Probed(33));
    EXPECT_EQ(com7.ProbedAddresses(), order);

    EXPECT_EQ(SelectRow(2), vx::mrOk);
    EXPECT_EQ(FForm.FSelectedPort, 5);
    EXPECT_EQ(FForm.FSelectedAddress, 33);
    EXPECT_FALSE(FForm.isVisible());
    EXPECT_EQ(SelectRow(1), vx::mrOk);
    EXPECT_EQ(FForm.FSelectedPort, 3);
    EXPECT_EQ(FForm.FSelectedAddress, 17);
}

TEST_F(AutoScanFormTest, SelectWithoutAMotorCancels)
{
    // No port maps to a device: the scan ends at once with an empty grid.
    FForm.Button2Click();
    ASSERT_TRUE(WaitUntil([&] { return !FForm.Scanning(); }, 10000));
    EXPECT_TRUE(vx::AutoScanRows.empty());
    // The grid still has its blank row, but AutoScanRows has no entry for it, so Select ends as a
    // cancel.
    EXPECT_EQ(SelectRow(1), vx::mrCancel);
    EXPECT_FALSE(FForm.isVisible());

    // A motor of a family no table knows gets a row with address 0.
    TScanLine line(2);
    vxtest::MakeSmallServo(line.Motor(), 17, 1, 0);
    // Overwrites the identity word that puts the motor in family 0, so it has to follow
    // MakeSmallServo. The family sits above bit 13: (10 << 14) | 0x40 is 0x28040, family 10.
    line.Motor().SetRegister(1, (10 << 14) | 0x40);
    FForm.show();
    FForm.Button2Click();
    ASSERT_TRUE(WaitUntil([&] { return !FForm.Scanning(); }, 20000));
    ASSERT_EQ(vx::AutoScanRows.size(), 1u);
    EXPECT_EQ(Cell(1, vx::acAddress), "0");
    // A row exists this time, but its address is 0, and Select treats that as no motor.
    EXPECT_EQ(SelectRow(1), vx::mrCancel);
}

TEST_F(AutoScanFormTest, TheSkipKeyEndsThePortAtTheNextProbedAddress)
{
    TScanLine com2(2);
    TScanLine com4(4);
    FForm.btnScanClick();
    ASSERT_TRUE(WaitUntil([&] { return StatusHas("Checking COM2, address 254,"); }, 10000)) << Status();
    // The status may name 254 before its request is on the line, so the count here covers 255 and
    // perhaps 254. At most one further address may follow the key press.
    const std::size_t probedAtPress = com2.ProbedAddresses().size();
    PressKey(QEvent::KeyPress);
    PressKey(QEvent::KeyRelease);
    ASSERT_TRUE(WaitUntil([&] { return StatusHas("COM4"); }, 10000)) << Status();
    EXPECT_LE(com2.ProbedAddresses().size(), probedAtPress + 1);

    // A key release alone skips nothing: COM4 goes on.
    PressKey(QEvent::KeyRelease);
    ASSERT_TRUE(WaitUntil([&] { return StatusHas("Checking COM4, address 251,"); }, 10000)) << Status();
    EXPECT_TRUE(FForm.Scanning());
    // The hidden skip button does what a key does.
    FForm.Button1->click();
    ASSERT_TRUE(WaitUntil([&] { return !FForm.Scanning(); }, 10000)) << Status();
    // 251 is the fifth address, following 255, 254, 253 and 252, and one more may start before the
    // skip takes effect: six at most.
    EXPECT_LE(com4.ProbedAddresses().size(), 6u);
    EXPECT_EQ(Status(), "Scan finished.");
    EXPECT_EQ(FForm.sgAutoScanList->rowCount(), 1);
}

TEST_F(AutoScanFormTest, TheMainWindowsCallReturnsTheChosenPortAndAddress)
{
    FForm.hide();
    vx::AutoScanRows = {{1, {12, 9}}};
    // The dialog call blocks until the dialog closes, so the click is queued beforehand; the zero
    // timer fires once the dialog's own event loop runs.
    QTimer::singleShot(0, &FForm, [this] { FForm.btnSelect->click(); });
    const vx::TAutoScanChoice choice = vx::RunAutoScanDialog(FForm, 115200);
    EXPECT_TRUE(choice.Ok);
    EXPECT_EQ(choice.Port, 12);
    EXPECT_EQ(choice.Address, 9);
    EXPECT_EQ(FForm.FBaudRate, 115200);

    QTimer::singleShot(0, &FForm, [this] { FForm.btnCancel->click(); });
    EXPECT_FALSE(vx::RunAutoScanDialog(FForm, 19200).Ok);
}
