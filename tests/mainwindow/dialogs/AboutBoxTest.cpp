// The About box's version texts and the company box's links and internal mode.
#include "mainwindow/dialogs/AboutBox.h"
#include "mainwindow/dialogs/CompanyBox.h"

#include "RecordingTarget.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Builds both dialogs without showing them, calls their click handlers or sends them key events,
// and compares labels and fields with expected values. Effects that leave a dialog are caught on
// the way out: a recording function takes the place of the URL opener, and a recording window
// receives the mode messages. The version cases give chosen numbers to the formatter and, for the
// beta mark, to the dialog itself.
TEST(AboutBox, ShowsTheProgramVersion)
{
    vx::TAboutBox box(nullptr, vx::GetFixedFileInfo(), "Jul  2 2015");
    EXPECT_EQ(box.lblVersion->text(), "1.60.042");
    EXPECT_EQ(box.lblVersion->toolTip(), "Jul  2 2015 - Build 0");
    EXPECT_EQ(box.lblDate->text(), "Jul  2 2015");
    // isHidden() tells the label's own state; isVisible() would be false either way, because the
    // box is not shown.
    EXPECT_TRUE(box.lblTestText->isHidden());
}

TEST(AboutBox, VersionDigitsAndBetaMark)
{
    struct TCase {
        std::uint16_t Minor, Build;
        const char* Text;
    };
    // The minor number is padded to two digits and the build to three: 5 and 7 give "1.05.007".
    // The steps 9 to 10 and 99 to 100 check where the padding shrinks.
    for (const TCase& c : {TCase{5, 7, "1.05.007"}, TCase{9, 9, "1.09.009"}, TCase{10, 10, "1.10.010"},
                           TCase{60, 99, "1.60.099"}, TCase{60, 100, "1.60.100"}}) {
        vx::TFixedFileInfo info;
        info.ProductMajor = 1;
        info.FileMinor = c.Minor;
        info.FileBuild = c.Build;
        EXPECT_EQ(vx::FormatAboutVersion(info), c.Text);
    }
    vx::TFixedFileInfo beta = vx::GetFixedFileInfo();
    // The value 1 brings up the test text, whose number comes from ProductRelease: 3 gives "Beta
    // 3".
    beta.FileFlags = 1;
    beta.ProductRelease = 3;
    vx::TAboutBox box(nullptr, beta);
    EXPECT_FALSE(box.lblTestText->isHidden());
    EXPECT_EQ(box.lblTestText->text(), "Beta 3");
}

TEST(CompanyBox, HomePageOpensOnlyTheBuiltInWebAddress)
{
    vx::TCompanyBox box;
    std::vector<QUrl> opened;
    box.FOpenUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // A language library may replace the caption: it must not change what opens.
    box.lblHomePage->setText("file:///etc/passwd");
    box.lblHomePageClick();
    box.lblEmail->setText("someone@else.example");
    box.lblEmailClick();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(), vx::MakerHomePage);
    EXPECT_EQ(opened[1].toString(), QString("mailto:") + vx::MakerEmail);

    // A refused text comes back as an invalid QUrl: one without a scheme or host, or with a scheme
    // other than http or https.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "", "http://", "ftp://host/x",
                                "C:\\Windows\\system32\\cmd.exe", "www.halvex.example"})
        EXPECT_FALSE(vx::WebLinkUrl(refused).isValid()) << refused;
    // The scheme is matched without regard to case.
    for (const char* taken : {"http://www.halvex.example", "HTTPS://www.halvex.example/path"})
        EXPECT_TRUE(vx::WebLinkUrl(taken).isValid()) << taken;
}

TEST(CompanyBox, CtrlF12SwitchesTheInternalModeAndTellsTheWindow)
{
    vxtest::TRecordingTarget window;
    vx::TCompanyBox box;
    box.FNotifyWindow = window.Id();
    auto ctrlF12 = [&] {
        // The switch reacts to the release of the key. sendEvent() delivers before it returns, so
        // the title can be checked right after.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F12, Qt::ControlModifier);
        QApplication::sendEvent(&box, &release);
    };
    QKeyEvent plain(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(&box, &plain);
    EXPECT_EQ(box.windowTitle(), "Company Info");
    ctrlF12();
    EXPECT_EQ(box.windowTitle(), "Internal Halvex Mode");
    EXPECT_TRUE(box.FInternalMode);
    ctrlF12();
    EXPECT_EQ(box.windowTitle(), "Company Info");
    // Wait until both notifications are recorded before indexing them; LParam is 1 for switching
    // on and 0 for switching off.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return window.MessagesWithCode(vx::WM_VX_INTERNALMODE).size() == 2; }, 5000));
    const auto messages = window.MessagesWithCode(vx::WM_VX_INTERNALMODE);
    EXPECT_EQ(messages[0].LParam, 1);
    EXPECT_EQ(messages[1].LParam, 0);
}

} // namespace
