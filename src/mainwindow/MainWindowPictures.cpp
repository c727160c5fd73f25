// The main window's pictures from the program's resources: the lamps while the window is
// built, each motor picture when it is first drawn, the tool bar's and the menus' images with
// the session's parts, the message icons when a message first shows one, and the motor picture
// drawn for the family.
#include "mainwindow/MainWindow.h"

#include "pictures/PicturePrefetch.h"
#include "pictures/PictureUseLists.h"
#include "pictures/qt/ImageListPixmap.h"
#include "ui/MsgDial.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>

namespace vx {

namespace {

// The tool bar's items in the order of their images in ilButton32.
constexpr const char* ToolBarItems[] = {"tbOpen",  "tbSave",      "tbSaveFlash", "tbResetPos", "tbClearErrors",
                                        "tbReset", "tbFilterZup", "tbAutoScan",  "tbStop"};
// The menu items that share a tool bar command, in the tool bar's order, by ilButton16's images.
constexpr const char* MenuItems[] = {"Open1",       "Save1",       "Saveinmotor1",   "Resetposition1",
                                     "Clearerrors1", "Resetmotor1", "Filterselector", "STOPMotor1"};

constexpr QSize MotorPictureSize(210, 178);

QColor ResolvedColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QPixmap HalfSize(const QPixmap& picture)
{
    return picture.scaled(picture.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const std::vector<QPixmap>* MotorListOf(const TfrmVeltrix::TMotorPictureLists& lists, int list, bool tinted)
{
    switch (list) {
    case 0: return tinted ? &lists.MotorOffline : &lists.Motor;
    case 1: return tinted ? &lists.MotorSmallOffline : &lists.MotorSmall;
    default: return nullptr; // ilKrellanMotors has no pictures.
    }
}

// Row 6 holds each motor picture followed by its offline look, 210 x 178 each. A picture is
// decoded when it is first drawn, once a run for every window (tests build many); an entry not
// yet decoded is a null pixmap.
class TMotorPictureCache {
public:
    const TfrmVeltrix::TMotorPictureLists& With(int index)
    {
        Refresh();
        if (index >= 0 && index < Count() && FLists.Motor[static_cast<std::size_t>(index)].isNull())
            Decode(static_cast<std::size_t>(index));
        return FLists;
    }

    bool Holds(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < FLists.Motor.size() &&
               !FLists.Motor[static_cast<std::size_t>(index)].isNull() && FFace == ColorToRGB(clBtnFace);
    }

    const TfrmVeltrix::TMotorPictureLists& All()
    {
        for (int i = 0; i < Count(); ++i)
            With(i);
        return FLists;
    }

private:
    static int Count() { return static_cast<int>(PictureUse(6).Loads.size() / 2); }

    void Refresh()
    {
        const TColor face = ColorToRGB(clBtnFace);
        if (FLists.Motor.size() == static_cast<std::size_t>(Count()) && face == FFace)
            return;
        FFace = face;
        for (auto* list : {&FLists.Motor, &FLists.MotorOffline, &FLists.MotorSmall, &FLists.MotorSmallOffline})
            list->assign(static_cast<std::size_t>(Count()), QPixmap());
    }

    void Decode(std::size_t index)
    {
        const std::vector<QPixmap> pair = ImageListPixmaps(LoadUseList(6, 2 * index, 2));
        FLists.Motor[index] = pair[0];
        FLists.MotorOffline[index] = pair[1];
        FLists.MotorSmall[index] = HalfSize(pair[0]);
        FLists.MotorSmallOffline[index] = HalfSize(pair[1]);
    }

    TfrmVeltrix::TMotorPictureLists FLists;
    TColor FFace = 0;
};

TMotorPictureCache& MotorPictures()
{
    static TMotorPictureCache cache;
    return cache;
}

} // namespace

// Decoded on a worker while the window is built: the lamps, the tool bar's and the menus'
// images, in the order the window takes them, then the motor picture.
void TfrmVeltrix::PrefetchWindowPictures()
{
    PrefetchUseLists({{7}, {1}, {3}, {2}, {4}, {5}});
    PrefetchMotorPictures(FMotorFamily);
}

// A picture the cache holds is not decoded again.
void TfrmVeltrix::PrefetchMotorPicture(int index)
{
    if (!MotorPictures().Holds(index))
        PrefetchUseLists({{6, 2 * static_cast<std::size_t>(index), 2}});
}

void TfrmVeltrix::LoadWindowPictures()
{
    const TImageList lamps = LoadUseList(7);
    ilLampsList = TLampImageList(QSize(lamps.Width(), lamps.Height()), ResolvedColor(lamps.BkColor));
    for (const QPixmap& lamp : ImageListPixmaps(lamps))
        ilLampsList.Add(lamp);
}

void TfrmVeltrix::LoadSessionPictures()
{
    const TImageList big = LoadUseList(1);
    const TImageList bigDisabled = LoadUseList(3);
    if (auto* toolbar = findChild<QToolBar*>("ToolBar1")) {
        toolbar->setIconSize(QSize(big.Width(), big.Height()));
        toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    for (int i = 0; i < static_cast<int>(std::size(ToolBarItems)); ++i) {
        QIcon icon(ImageListPixmap(big, i));
        icon.addPixmap(ImageListPixmap(bigDisabled, i), QIcon::Disabled);
        if (auto* action = findChild<QAction*>(ToolBarItems[i])) {
            action->setIcon(icon);
        } else if (auto* button = findChild<QPushButton*>(ToolBarItems[i])) {
            button->setIcon(icon);
            button->setIconSize(QSize(big.Width(), big.Height()));
        }
    }
    const TImageList small = LoadUseList(2);
    const TImageList smallDisabled = LoadUseList(4);
    const TImageList smallHot = LoadUseList(5);
    for (int i = 0; i < static_cast<int>(std::size(MenuItems)); ++i)
        if (auto* item = findChild<QAction*>(MenuItems[i]))
            item->setIcon(ImageListIcon(small, smallDisabled, smallHot, i));
    if (FMsgDial)
        FMsgDial->ilMsgIcon.DecodeWith([] { return ImageListPixmaps(LoadUseList(15)); });
}

const TfrmVeltrix::TMotorPictureLists& TfrmVeltrix::MotorPictureLists() const
{
    return MotorPictures().All();
}

void TfrmVeltrix::ShowMotorPicture()
{
    QPixmap canvas(MotorPictureSize);
    canvas.fill(Qt::transparent);
    const std::vector<QPixmap>* list =
        MotorListOf(MotorPictures().With(FMotorPicture.Index), FMotorPicture.List, FMotorPicture.Tinted);
    if (list && FMotorPicture.Index >= 0 && FMotorPicture.Index < static_cast<int>(list->size())) {
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, (*list)[static_cast<std::size_t>(FMotorPicture.Index)]);
    }
    imMotor->setPixmap(canvas);
}

} // namespace vx
