// The main window shows the program's pictures: the tool bar's and the menus' images, the
// motor pictures, the lamps, the two control kinds with a picture, the message icons and the
// cable schematic. Each is compared with the picture decoded straight from the resources.
#include "FamilyPagesKit.h"
#include "MainWindowTestKit.h"
#include "SessionKit.h"

#include "pictures/PictureUses.h"
#include "pictures/PngLoadResource.h"
#include "pictures/qt/BitmapImage.h"
#include "mainwindow/ConnHelp.h"
#include "params/ParamBitLamps.h"
#include "params/ParamControlRadioInverter.h"
#include "params/ParamOutputSelect1.h"
#include "ui/MsgDial.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <optional>
#include <string>

using namespace vx;
using namespace vxtest;

namespace {

// Compares the images the window shows, pixel by pixel, with the same resources decoded afresh
// under a given gray, fade and background colour. DecodedPicture makes the reference,
// PictureMismatches counts the differing pixels at a place, and OpaqueOutside counts what is drawn
// around it; a correct picture gives zero for both. The session tests call Create before they look
// for widgets, while the other window fixtures switch families on a window they already have.
// Pictures that depend on window state are compared only after a switch, a redraw or a reported
// value has drawn them.
struct TShownPicture {
    std::int32_t Id;
    bool Gray = false;
    int Fade = 0;
    TColor Color = clBtnFace;
};

// The picture's colour is the ground it is decoded over, so it must be the one the shown list was
// loaded with; otherwise blended edge pixels would differ.
QImage DecodedPicture(const TShownPicture& picture)
{
    TBitmap bitmap;
    PNGLoadResource(bitmap, picture.Id, picture.Color, {0, 0}, picture.Gray, 0, picture.Fade);
    return BitmapToImage(bitmap).convertToFormat(QImage::Format_ARGB32);
}

// The picture stands at the place in the shown image: transparent (or the background it was
// drawn over) where its decode has exactly the colour, the decoded pixel elsewhere. Returns the
// number of pixels that differ.
int PictureMismatches(const QImage& shownImage, const TShownPicture& picture, QPoint at = {0, 0},
                      std::optional<QRgb> background = std::nullopt)
{
    // Both images are brought to ARGB32 first, so that pixel values compare directly whatever
    // format the pixmap had.
    const QImage shown = shownImage.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = DecodedPicture(picture);
    const TColor face = ColorToRGB(picture.Color);
    // A TColor keeps red in its lowest byte and blue in the third, the reverse of QRgb, so the
    // channels are taken apart and put together again.
    const QRgb faceRgb = qRgb(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF);
    // A shown image too small to hold the picture counts as wrong in every pixel, which also keeps
    // the reads below inside the image. A 100 x 23 picture then gives 2300.
    if (shown.width() < at.x() + expected.width() || shown.height() < at.y() + expected.height())
        return expected.width() * expected.height();
    int mismatches = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QRgb got = shown.pixel(at.x() + x, at.y() + y);
            // The decode's alpha is forced to opaque before the comparison. A pixel of exactly the
            // ground colour is taken as clear, even if the picture itself painted it.
            const bool clear = (want | 0xFF000000u) == faceRgb;
            const bool ok = clear ? (background ? got == *background : qAlpha(got) == 0) : got == (want | 0xFF000000u);
            mismatches += ok ? 0 : 1;
        }
    return mismatches;
}

// Pixels of the shown image outside the rectangle that are not transparent (or not the
// background it was drawn over).
int OpaqueOutside(const QImage& shownImage, const QRect& picture, std::optional<QRgb> background = std::nullopt)
{
    const QImage shown = shownImage.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb got = shown.pixel(x, y);
            // An empty rectangle contains no point, so with QRect() the whole image is counted. A
            // null image has no pixels and gives zero.
            opaque += !picture.contains(x, y) && (background ? got != *background : qAlpha(got) != 0) ? 1 : 0;
        }
    return opaque;
}

// QIcon may return a smaller pixmap than asked for but does not enlarge one, so the size asked for
// does not prove the size held.
QImage IconImage(const QIcon& icon, QSize size, QIcon::Mode mode)
{
    return icon.pixmap(size, mode).toImage();
}

class WindowPicturesSession : public TSessionFixture {};

class WindowPictures : public TWindowFixture {};

class SmallServoLamps : public TFamilyPages {
protected:
    SmallServoLamps() : TFamilyPages(0) {}
};

} // namespace

TEST_F(WindowPicturesSession, ToolBarButtonsShowTheirImagesAndGrayDisabledLooks)
{
    Create();
    const TColor color = MainWindowListColor(TMainWindowList::Button32);
    // The order matters: entry i is compared with picture 100 + i, so tbStop, the ninth, is held
    // to 108.
    const char* const items[] = {"tbOpen",  "tbSave",      "tbSaveFlash", "tbResetPos", "tbClearErrors",
                                 "tbReset", "tbFilterZup", "tbAutoScan",  "tbStop"};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(items[i]);
        QIcon icon;
        // A name may belong to an action or to a push button. If neither is found, the icon stays
        // null and the assertion below stops the test.
        if (auto* action = Window->findChild<QAction*>(items[i]))
            icon = action->icon();
        else if (auto* button = Window->findChild<QPushButton*>(items[i]))
            icon = button->icon();
        ASSERT_FALSE(icon.isNull());
        for (const bool gray : {false, true}) {
            // The icon is 64 pixels wide and its 32 x 32 picture starts at x = 16, leaving 16
            // transparent columns on either side.
            const QImage shown = IconImage(icon, QSize(64, 32), gray ? QIcon::Disabled : QIcon::Normal);
            ASSERT_EQ(shown.size(), QSize(64, 32));
            EXPECT_EQ(PictureMismatches(shown, {100 + i, gray, 0, color}, {16, 0}), 0) << "gray " << gray;
            EXPECT_EQ(OpaqueOutside(shown, QRect(16, 0, 32, 32)), 0) << "gray " << gray;
        }
    }
}

TEST_F(WindowPicturesSession, MenuItemsOfTheToolBarCommandsShowTheSmallImagesInThreeLooks)
{
    Create();
    // There is no entry for tbAutoScan here, so the numbers do not run parallel to the tool bar's:
    // STOPMotor1 is eighth and is held to 127.
    const char* const items[] = {"Open1",        "Save1",       "Saveinmotor1",   "Resetposition1",
                                 "Clearerrors1", "Resetmotor1", "Filterselector", "STOPMotor1"};
    const TColor hot = MainWindowListColor(TMainWindowList::Button16Hi);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(items[i]);
        auto* item = Window->findChild<QAction*>(items[i]);
        ASSERT_NE(item, nullptr);
        const QIcon icon = item->icon();
        EXPECT_EQ(PictureMismatches(IconImage(icon, QSize(16, 16), QIcon::Normal), {120 + i}), 0);
        EXPECT_EQ(PictureMismatches(IconImage(icon, QSize(16, 16), QIcon::Disabled), {120 + i, true}), 0);
        // The active look is the same picture loaded over the list's own highlight colour, so the
        // reference is decoded over that colour as well.
        EXPECT_EQ(PictureMismatches(IconImage(icon, QSize(16, 16), QIcon::Active), {120 + i, false, 0, hot}), 0);
    }
}

TEST_F(WindowPicturesSession, TheMessageDialogShowsItsIconAndNothingAroundIt)
{
    Create();
    auto* dialog = Window->findChild<TForm2*>("Form2");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->ilMsgIcon.size(), 2u);
    for (int icon : {0, 1}) {
        SCOPED_TRACE(icon);
        const QImage whole = dialog->ilMsgIcon[static_cast<std::size_t>(icon)].toImage();
        // Each icon sits in the top left 145 x 57 pixels of a 210 x 178 bitmap, so the rest has to
        // be checked for leftovers separately.
        ASSERT_EQ(whole.size(), QSize(210, 178));
        EXPECT_EQ(PictureMismatches(whole, {250 + icon}), 0);
        EXPECT_EQ(OpaqueOutside(whole, QRect(0, 0, 145, 57)), 0) << "the work bitmap is filled first";
    }
    // The answer is registered before the dialog is shown, so that the modal call returns at once
    // and the test can look at the label.
    Modal.Answers["Form2"] = [](QDialog&) { return 0; };
    ShowMsgDial(*dialog, "text", "caption", 1, 0, "", "Ok", "");
    const QImage shown = dialog->Image1->pixmap().toImage();
    EXPECT_EQ(PictureMismatches(shown, {250}), 0);
    EXPECT_EQ(OpaqueOutside(shown, QRect(0, 0, 145, 57)), 0);
    // Seen whole, above the message.
    const QRect icon(dialog->Image1->mapTo(dialog, QPoint(0, 0)), QSize(145, 57));
    EXPECT_TRUE(dialog->rect().contains(icon)) << icon.y();
    // The icon's last pixel row must lie above the top of the message label, so the two do not
    // overlap.
    EXPECT_LT(icon.bottom(), dialog->Label1->y());
}

TEST(WindowPicturesForms, TheRs232FormShowsTheCableSchematic)
{
    TfrmRS232Inter form;
    const QImage shown = form.imSchematic->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(400, 335));
    // Compared as a whole and not through PictureMismatches: the schematic keeps its white ground,
    // and no pixel of it may be turned transparent.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), DecodedPicture({172, false, 0, clWhite}));
}

TEST_F(WindowPictures, MotorListsHoldTheSevenPicturesAndTheirOfflineCopies)
{
    const auto& lists = Window->MotorPictureLists();
    // The last two entries share picture 145, so seven list places use six resources.
    const std::int32_t ids[] = {140, 141, 142, 143, 144, 145, 145};
    ASSERT_EQ(lists.Motor.size(), 7u);
    ASSERT_EQ(lists.MotorOffline.size(), 7u);
    ASSERT_EQ(lists.MotorSmall.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PictureMismatches(lists.Motor[static_cast<std::size_t>(i)].toImage(), {ids[i]}), 0);
        // The offline copy is the same picture in gray with a fade of 4.
        EXPECT_EQ(PictureMismatches(lists.MotorOffline[static_cast<std::size_t>(i)].toImage(), {ids[i], true, 4}), 0);
        // Half of 210 x 178 in each direction.
        EXPECT_EQ(lists.MotorSmall[static_cast<std::size_t>(i)].size(), QSize(105, 89));
    }
}

TEST_F(WindowPictures, TheFamilyPictureIsDrawnPlainOnlineFadedOfflineAndHalfInASmallWindow)
{
    Window->resize(1000, 800);
    // Set before the switch, which draws the picture itself and so takes the online look.
    Window->FOnline = true;
    Switch(0);
    const QImage online = Window->imMotor->pixmap().toImage();
    ASSERT_EQ(online.size(), QSize(210, 178));
    EXPECT_EQ(PictureMismatches(online, {140}), 0);

    Window->FOnline = false;
    // Changing the field alone repaints nothing; the picture has to be drawn again to follow it,
    // and likewise after the resize below.
    Window->DrawMotorPicture();
    EXPECT_EQ(PictureMismatches(Window->imMotor->pixmap().toImage(), {140, true, 4}), 0);

    // Only the height changes, from 800 to 770, and that is enough to select the half-size
    // picture.
    Window->resize(1000, 770);
    Window->DrawMotorPicture();
    const QImage small = Window->imMotor->pixmap().toImage();
    // The scaled copy has no resource of its own, so the reference is painted from the list onto a
    // transparent canvas of full size. It is converted to the shown image's format because QImage
    // does not treat images of different formats as equal.
    EXPECT_EQ(small, [&] {
        QImage expected(210, 178, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        painter.drawPixmap(0, 0, Window->MotorPictureLists().MotorSmallOffline[0]);
        return expected;
    }().convertToFormat(small.format()));
    EXPECT_EQ(OpaqueOutside(small, QRect(0, 0, 105, 89)), 0);
}

TEST_F(WindowPictures, FamiliesWithoutAPictureShowAnEmptyOne)
{
    Window->resize(1000, 800);
    Switch(70);
    // Confirms the list this family selects first, so the empty picture is known to come from that
    // case.
    ASSERT_EQ(Window->MotorPicture().List, 2);
    EXPECT_EQ(OpaqueOutside(Window->imMotor->pixmap().toImage(), QRect()), 0);
}

TEST_F(WindowPictures, ControlsOfTheTwoPictureKindsShowTheirPictures)
{
    // The rows replace family 14's pages and must be set before the switch that builds them. An
    // output choice packs the two numbers of its caption: 35 * 65536 + 0 = 2293760 for 35:0, and
    // one more for 35:1.
    Tables[14].Pages = {PageRow("Servo"),
                        MakeRow(ccOutputSelect1, 0xFFFF, "Digital Out 1", 0, 0, 115, 0, 0, 31, 0, 2, 2293760,
                                "35:0  Overload", 2293761, "35:1  Follow Err."),
                        MakeRow(ccRadioInverter, 0xFFFF, "Startup mode", 0, 0, 37, 8100, 0, 5, 4, 0, "Passive", 1,
                                "Velocity")};
    Switch(14);
    const auto* output = dynamic_cast<CParamOutputSelect1*>(Find(115, "Digital Out 1"));
    const auto* inverter = dynamic_cast<CParamControlRadioInverter*>(Find(37, "Startup mode"));
    ASSERT_NE(output, nullptr);
    ASSERT_NE(inverter, nullptr);
    const QImage outputPicture = output->Picture()->pixmap().toImage();
    EXPECT_EQ(outputPicture.size(), QSize(100, 23));
    EXPECT_EQ(PictureMismatches(outputPicture, {303}), 0);
    // The control draws its image over its own background, 150 x 100 of it.
    const QImage inverterPicture = inverter->Picture()->pixmap().toImage();
    // This control's image has no transparent pixels to look for, so its clear parts are compared
    // with the widget's actual background colour.
    const QRgb background = inverter->Picture()->palette().window().color().rgb();
    EXPECT_EQ(inverterPicture.size(), QSize(150, 100));
    EXPECT_EQ(PictureMismatches(inverterPicture, {300}, {0, 0}, background), 0);
    EXPECT_EQ(OpaqueOutside(inverterPicture, QRect(0, 0, 100, 23), background), 0) << "the work bitmap is filled first";
}

TEST_F(SmallServoLamps, TheLampListHoldsItsFourPicturesAndTheLampRowsDrawThem)
{
    // The lamp controls draw from this global list, so it has to point at the list of the window
    // under test.
    ASSERT_EQ(LampImageList, &Window->ilLampsList);
    ASSERT_EQ(Window->ilLampsList.ImageSize(), QSize(10, 10));
    // The places go in pairs of lit and unlit. The fourth is the gray form of 200, not of 201, so
    // both pairs share the same unlit look.
    const TShownPicture lamps[] = {{200}, {200, true}, {201}, {200, true}};
    ASSERT_EQ(Window->ilLampsList.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PictureMismatches(Window->ilLampsList.Image(i).toImage(), lamps[i]), 0) << i;
    // Lit and unlit lamps of a pair must have the same outline; otherwise drawing one over the
    // other would leave pixels of the former state standing.
    for (int plain : {0, 2}) {
        const QImage on = Window->ilLampsList.Image(plain).toImage();
        const QImage off = Window->ilLampsList.Image(plain + 1).toImage();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(qAlpha(on.pixel(x, y)) == 0, qAlpha(off.pixel(x, y)) == 0) << plain << " " << x << "," << y;
    }

    // Takes the first lamp row of the table, whichever register it shows, and the loop ends as
    // soon as one is found.
    CParamBitLamps* inputs = nullptr;
    for (int i = 0; i < Window->ControlCount() && !inputs; ++i)
        inputs = dynamic_cast<CParamBitLamps*>(Window->Control(i));
    ASSERT_NE(inputs, nullptr);
    // The lamps are drawn below a band of text, so the first lamp's pixel (x, y) lies at (x, band
    // + y).
    const int band = inputs->Geometry().TextBand;
    // With 0 every lamp is unlit and with 0xFFFF the low 16 bits are lit, so the first lamp shows
    // list image 1 and then image 0.
    for (const auto& [value, picture] : {std::pair{0, TShownPicture{200, true}}, std::pair{0xFFFF, TShownPicture{200}}}) {
        Report(inputs->Register(), value);
        const QImage drawn = inputs->Image()->pixmap().toImage();
        // The lamp over the control's background: only its opaque pixels are the picture's.
        const QImage lamp = Window->ilLampsList.Image(value ? 0 : 1).toImage();
        int mismatches = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (qAlpha(lamp.pixel(x, y)) != 0)
                    mismatches += drawn.pixel(x, band + y) != lamp.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(mismatches, 0) << value;
        EXPECT_EQ(PictureMismatches(lamp, picture), 0);
    }
}
