// The program's start and close with its settings: the first start, seeded and damaged
// values, and exactly what the close writes.
#include "SessionKit.h"
#include "WaitUntil.h"
#include "mainwindow/ConnectingSplash.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <filesystem>

using namespace vxtest;
using vx::TfrmVeltrix;
using vx::TReadStatus;

namespace {

class StartTest : public TSessionFixture {};

// Presets a value no test expects, so a failed read also fails the caller's comparison. The check
// here is non-fatal and names the setting.
int ReadInt(vx::TSettingsStore& store, const std::string& name)
{
    int value = -12345;
    EXPECT_EQ(store.ReadInt(name, value), TReadStatus::Ok) << name;
    return value;
}

} // namespace

TEST_F(StartTest, FirstStartWithEmptySettings)
{
    SilentOn(1);
    Start();
    EXPECT_EQ(Window->windowTitle().toStdString(), "Veltrix - Noname");
    // The index equals the COM number because entry 0 is Ethernet. The stored ComPort is one
    // lower: the close test finds 0 for this same port.
    EXPECT_EQ(Window->FComPortIndex, 1);
    EXPECT_TRUE(Window->ComPortItems()[1]->isChecked());
    EXPECT_EQ(Window->ComPortItems()[1]->text().toStdString(), "Comport 1");
    EXPECT_EQ(Window->ComPortItems()[0]->text().toStdString(), "Ethernet");
    // Ethernet at 0 plus 255 further entries, so the highest valid index is 255.
    EXPECT_EQ(Window->ComPortItems().size(), 256u);
    EXPECT_TRUE(Window->FBaudItems[1]->isChecked());
    EXPECT_EQ(Window->FBaudItems[1]->text().toStdString(), "19200");
    EXPECT_EQ(Window->tbAddress->currentText().toStdString(), "All");
    EXPECT_EQ(Window->tbAddress->count(), 255);
    EXPECT_EQ(Window->FMotorFamily, 0);
    EXPECT_EQ(Window->FModelCode, 3);
    EXPECT_FALSE(Window->FOnline);
    EXPECT_GT(Window->ControlCount(), 0);
    // Written at start: the option bits and the address selection.
    auto store = Settings();
    EXPECT_EQ(ReadInt(*store, "ComOptions"), 0);
    EXPECT_EQ(ReadInt(*store, "AddressSelection"), 0);
    // The silent port: the splash after the 31st failed attempt.
    ASSERT_TRUE(WaitUntil([&] { return Window->FSplash->isVisible(); }, 120000));
    // A lower bound and not an exact count, because the link may fail again between the splash
    // appearing and this read.
    EXPECT_GE(Window->Link()->FConnectFailures.load(), 31);
    EXPECT_EQ(Window->FSplash->Label2->text().toStdString(), "COM1");
    EXPECT_EQ(Window->FSplash->Label4->text().toStdString(), "19200");
}

TEST_F(StartTest, CloseWritesTheValuesOfTheSession)
{
    SilentOn(1);
    Start();
    Window->FRecentFiles = {"/a/one.vxs", "/b/two.vxs"};
    Close();
    auto store = Settings();
    std::vector<std::string> names = store->ValueNames();
    // Sorted so that the comparison does not depend on the order in which the store lists its
    // names.
    std::sort(names.begin(), names.end());
    // The full set of names: a value written in addition fails the test just as an absent one
    // does. The recent files are not in it, as they live under the MRUList subkey checked below.
    const std::vector<std::string> expected{"AddressSelection", "Baudrate", "ComOptions", "ComPort",
                                            "Don't Connection Help", "ExpandCollapse", "Language",
                                            "LastGeneration", "WindowPlacement"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadInt(*store, "ComPort"), 0);
    EXPECT_EQ(ReadInt(*store, "Baudrate"), 1);
    EXPECT_EQ(ReadInt(*store, "LastGeneration"), 0);
    EXPECT_EQ(ReadInt(*store, "Don't Connection Help"), 0);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(store->ReadBinary("ExpandCollapse", bytes), TReadStatus::Ok);
    EXPECT_EQ(bytes.size(), 256u);
    ASSERT_EQ(store->ReadBinary("WindowPlacement", bytes), TReadStatus::Ok);
    EXPECT_EQ(bytes.size(), 44u);
    auto mru = store->SubKey("MRUList");
    std::string first, second;
    EXPECT_EQ(mru->ReadText("MRU1", first), TReadStatus::Ok);
    EXPECT_EQ(mru->ReadText("MRU2", second), TReadStatus::Ok);
    EXPECT_EQ(first, "/a/one.vxs");
    EXPECT_EQ(second, "/b/two.vxs");
}

TEST_F(StartTest, SeededSettingsAndValuesOutOfRange)
{
    // Gives family 14 a small page table, since the first case ends on that family; family 70 gets
    // the same in the loop.
    Tables[14].Pages = {PageRow("Main"), EditRow("Speed", 5, 0, 1.0)};
    struct TCase {
        // Port is the stored value and ExpectPort the list index, one higher: 2 becomes 3, while
        // 299 would become 300, beyond the last entry 255, and falls back to 1. Each value falls
        // back on its own, so in the second case a bad baud index leaves the port at 3.
        int Port, Baud, Generation;
        int ExpectPort, ExpectBaud, ExpectFamily, ExpectModel;
    };
    const TCase cases[] = {
        {2, 4, 10, 3, 4, 14, 12},     // 10 reads back as family 14, with its start-up model
        {2, 9, 0, 3, 1, 0, 3},        // a baud index of 9 falls back to 19200
        {299, 0, 200, 1, 0, 0, 3},    // port 300 and a code outside 0..126: the defaults
        {0, 1, 5, 1, 1, 0, 3},        // 5 is no family
        {0, 1, 70, 1, 1, 70, 40},     // 70 is used as it stands (+4 covers 2..69 only)
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("ComPort " + std::to_string(c.Port) + " Baudrate " + std::to_string(c.Baud) +
                     " LastGeneration " + std::to_string(c.Generation));
        Tables[70].Pages = {PageRow("Main"), EditRow("Speed", 5, 0, 1.0)};
        Seed("ComPort", c.Port);
        Seed("Baudrate", c.Baud);
        Seed("LastGeneration", c.Generation);
        Start();
        EXPECT_EQ(Window->FComPortIndex, c.ExpectPort);
        EXPECT_EQ(Window->FBaudIndex, c.ExpectBaud);
        EXPECT_EQ(Window->cbComPort->currentIndex(), c.ExpectPort);
        EXPECT_EQ(Window->FMotorFamily, c.ExpectFamily);
        EXPECT_EQ(Window->FModelCode, c.ExpectModel);
        // Closing writes ComPort, Baudrate and LastGeneration itself, so it has to happen before
        // the next case seeds them.
        Close();
    }
}

TEST_F(StartTest, AMissingGroupValueStartsWithTheDefaults)
{
    // Baudrate is left out on purpose. Taken singly, the two seeded values would give index 6 and
    // family 14; the checks expect the defaults for all three, so the values count only as a
    // group.
    Seed("ComPort", 5);
    Seed("LastGeneration", 10);
    Start();
    EXPECT_EQ(Window->FComPortIndex, 1);
    EXPECT_EQ(Window->FBaudIndex, 1);
    EXPECT_EQ(Window->FMotorFamily, 0);
}

TEST_F(StartTest, FamilyCodesOfLastGeneration)
{
    // Pairs of family and stored code. Families 6, 14, 22, 38, 46 and 54 are stored 4 lower, for
    // example 46 as 42, and the others as they are. Both directions are checked for each pair.
    const std::pair<int, int> stored[] = {{6, 2}, {14, 10}, {22, 18}, {38, 34}, {46, 42}, {54, 50}, {0, 0},
                                          {1, 1}, {17, 17}, {70, 70}, {126, 126}};
    for (const auto& [family, value] : stored) {
        EXPECT_EQ(TfrmVeltrix::StoredGeneration(family), value);
        EXPECT_EQ(TfrmVeltrix::FamilyOfStoredGeneration(value), family);
    }
    // Reading is not one-to-one: 2 and 6 both give family 6, although 6 is stored as 2. Codes
    // outside 0 to 126, such as 200 and -3, give family 0.
    EXPECT_EQ(TfrmVeltrix::FamilyOfStoredGeneration(6), 6);
    EXPECT_EQ(TfrmVeltrix::FamilyOfStoredGeneration(200), 0);
    EXPECT_EQ(TfrmVeltrix::FamilyOfStoredGeneration(-3), 0);
}

TEST_F(StartTest, WindowPlacementRoundTripAndDamagedRecords)
{
    const QRect normal(40, 60, 900, 700);
    const auto record = TfrmVeltrix::EncodeWindowPlacement(normal, true);
    ASSERT_EQ(record.size(), 44u);
    QRect back;
    bool maximized = false;
    ASSERT_TRUE(TfrmVeltrix::DecodeWindowPlacement(record, back, maximized));
    EXPECT_EQ(back, normal);
    EXPECT_TRUE(maximized);
    auto shortRecord = record;
    // 43 bytes instead of 44: a record of the wrong length is refused, not read in part.
    shortRecord.pop_back();
    EXPECT_FALSE(TfrmVeltrix::DecodeWindowPlacement(shortRecord, back, maximized));
    auto inverted = record;
    // Bytes 36 and 37 are the low half of the right edge, stored low byte first. The edge lies
    // near 940 and fits in them, so clearing both leaves 0, which is left of the left edge at 40.
    inverted[36] = 0;  // right edge left of the left edge
    inverted[37] = 0;
    EXPECT_FALSE(TfrmVeltrix::DecodeWindowPlacement(inverted, back, maximized));

    auto store = Settings();
    // Written and flushed before Start, which reads it. Of this record the position can still be
    // checked afterwards; the size cannot, as the fixture sets its own.
    store->WriteBinary("WindowPlacement", TfrmVeltrix::EncodeWindowPlacement(QRect(10, 20, 800, 600), false));
    store->Flush();
    Start();
    EXPECT_EQ(Window->geometry().size(), QSize(1100, 800));  // the fixture resizes after the start
    EXPECT_EQ(Window->pos(), QPoint(10, 20));
}

TEST_F(StartTest, ACommandLineFileIsOpenedAbsoluteOnceTheLoopRuns)
{
    // Started from a folder of the user's, not the program's.
    const std::filesystem::path former = std::filesystem::current_path();
    TTempDir user;
    std::filesystem::current_path(user.Path());
    Start("relative/setup.vxs");
    // The folder changes back before the loop runs, so a path made absolute only at delivery would
    // point to the wrong place.
    std::filesystem::current_path(former);
    // Nothing may arrive during Start itself; the message is posted and comes with the Drain
    // below.
    EXPECT_TRUE(OtherMessages.empty());
    Drain();
    ASSERT_EQ(OtherMessages.size(), 1u);
    EXPECT_EQ(OtherMessages[0].Code, vx::WM_VX_OPENFILE);
    // The payload is the path as a string; the null check guards the dereference that follows.
    const std::string* file = OtherMessages[0].PayloadAs<std::string>();
    ASSERT_NE(file, nullptr);
    // The file does not exist on disk, so the message has to carry the path without requiring it
    // to.
    EXPECT_EQ(*file, (user.Path() / "relative/setup.vxs").string());
}

TEST_F(StartTest, NoFileNoOpenMessage)
{
    Start();
    Drain();
    // Other messages are allowed; the loop rules out just the one that opens a file.
    for (const auto& message : OtherMessages)
        EXPECT_NE(message.Code, vx::WM_VX_OPENFILE);
}
