// The MAC address dialog, the DeviceNet parameters and the PLC help's scrolling.
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "mainwindow/dialogs/MacAddressDialog.h"
#include "mainwindow/dialogs/PlcAssistance.h"

#include "DialogTyping.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Fills in small dialogs from code and checks what they compute or show. The first pair of the
// hardware address becomes the lowest byte: 00:1B gives 0x1B00, and 2C to 5F give 0x5F4E3D2C. The
// serial number is read as decimal despite its leading zero, so 01234 gives 1234.
TEST(MacAddressDialog, TakesTheSixPairsAndTheSerialNumber)
{
    vx::TForm7 d;
    d.edMAC->setText("00:1B:2C:3D:4E:5F");
    d.MaskEdit1->setText("01234");
    d.Button1Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.FEthAddrHigh, 0x1B00);
    EXPECT_EQ(d.FEthAddrLow, 0x5F4E3D2Cu);
    EXPECT_EQ(d.FSerialNumber, 1234);
}

TEST(MacAddressDialog, BlankOrZeroSerialShowsZeros)
{
    for (const char* entry : {"", "00000"}) {
        vx::TForm7 d;
        d.MaskEdit1->setText(entry);
        vxtest::TypeKey(d.MaskEdit1, Qt::Key_Return);
        EXPECT_EQ(d.MaskEdit1->text(), "00000") << entry;
        EXPECT_EQ(d.FSerialNumber, 0);
    }
}

TEST(DeviceNetParameters, ListsAndAnUnknownBaudCode)
{
    vx::TfrmDeviceNetParameters d;
    ASSERT_EQ(d.cbNode->count(), 64);
    EXPECT_EQ(d.cbNode->itemText(63), "63");
    EXPECT_EQ(d.cbBaudrate->count(), 3);
    // Valid indexes run from 0 to 2, so 3 leaves the list with no selection.
    d.cbBaudrate->setCurrentIndex(3);
    EXPECT_EQ(d.cbBaudrate->currentIndex(), -1);
}

TEST(PlcAssistance, ScrollingThereAndBackReturnsThePictures)
{
    vx::TfrmPLCAssistance d;
    d.ScrollBar1->setValue(100);
    // One scroll step moves the pictures four pixels, counted from the resting place at 8.
    EXPECT_EQ(d.GroupBox1->y(), 8 - 400);
    d.ScrollBar1->setValue(0);
    EXPECT_EQ(d.GroupBox1->y(), 8);
}

} // namespace
