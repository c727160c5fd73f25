// The firmware dialog's web check against the local HTTPS server: started at the first showing
// only, its state in the status bar, and the downloaded container in the list.
#include "WebServerFixture.h"

#include "ContainerBuilder.h"
#include "WaitUntil.h"
#include "ui/DialogPrompts.h"
#include "update/gui/FirmwareUpdate.h"

#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>

namespace vxtest {
namespace {

// A small container with one checked block. The dialog's list shows the Description in its first
// column, which is how the test recognises the download.
std::string MotorContainer()
{
    TContainerBuilder container;
    container.Header({.LoaderKind = 0, .Target = 0, .VersionWord = 0x0085, .Description = "Downloaded firmware"});
    container.CheckedFlashBlock(0x010000, {1, 2, 3, 4});
    const std::vector<std::uint8_t> bytes = container.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

class FirmwareDialogWebTest : public TWebServerFixture {
protected:
    std::string Message() const { return FDialog->sbInfo->currentMessage().toStdString(); }
    // Counts requests for the list only. The fetch of the container is a request as well and would
    // otherwise spoil the count.
    int ListRequests() const
    {
        const auto requests = Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const std::string& line) {
            return line.find("files4.txt") != std::string::npos;
        }));
    }

    std::unique_ptr<vx::TfrmUpdate> FDialog = std::make_unique<vx::TfrmUpdate>();
};

TEST_F(FirmwareDialogWebTest, TheFirstShowingChecksOnceAndListsTheDownload)
{
    PublishFirmware("new.vaf", MotorContainer());
    Publish(std::string(Firmware) + "files4.txt", "new.vaf", "");
    // Set before show(), because the showing itself starts the check with these settings.
    FDialog->FUpdateSettings = [this] { return vx::SUpdateSettings{Https(""), CaFile(), "", ""}; };
    FDialog->show();
    // Read straight after show() without waiting: the check has begun, but show() has not blocked
    // until its result, so the list is still empty.
    EXPECT_EQ(Message(), "Checking for new updates");
    EXPECT_EQ(FDialog->lvFiles->topLevelItemCount(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Message() == "New updates found"; }, 60000)) << Message();
    ASSERT_EQ(FDialog->lvFiles->topLevelItemCount(), 1);
    EXPECT_EQ(FDialog->lvFiles->topLevelItem(0)->text(0).toStdString(), "Downloaded firmware");
    EXPECT_EQ(ListRequests(), 1);

    // A second showing starts no check. It clears the old message but keeps the item already
    // listed.
    FDialog->hide();
    FDialog->show();
    EXPECT_TRUE(Message().empty()) << "no second check";
    EXPECT_EQ(FDialog->lvFiles->topLevelItemCount(), 1);
    EXPECT_EQ(ListRequests(), 1);
}

TEST_F(FirmwareDialogWebTest, WithoutAServerNothingIsChecked)
{
    // Default settings name no server, so the showing must not even start the check. The request
    // count alone could not prove that, as a request might come later.
    FDialog->FUpdateSettings = [] { return vx::SUpdateSettings{}; };
    FDialog->show();
    EXPECT_FALSE(FDialog->WebCheckStarted());
    EXPECT_TRUE(Message().empty());
    EXPECT_EQ(ListRequests(), 0);
}

} // namespace
} // namespace vxtest
