/*
 * Builds the zero-search group on the tests page and shows the sensor position as a dot on a
 * circle. The constructor creates GroupBox3 first, since the legend, the big panel and the signal
 * connections hang on it. Button and menu item both lead to Startzerosearch1Click, which hides the
 * dots and queues a register write; ShowZeroSearchAngle places a dot and shows it again.
 * RegisterTexts hands the finished widgets to the language targets.
 */
#include "modules/ZeroSearchGroup.h"

#include "mainwindow/MainWindow.h"
#include "modules/ZeroSearchDot.h"
#include "params/ParamControl.h"
#include "ui/LanguageTargets.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <numbers>

namespace vx {

namespace {

const QColor AcceptableColour(0, 170, 0);
const QColor UnacceptableColour(220, 0, 0);
const QColor SensorColour(0, 0, 255);
const QColor IndexColour(Qt::black);

// One revolution: the ring green where the sensor may sit and red within an eighth of a turn of
// the index pulse at 6 o'clock, where a search could stop a revolution early or late.
QPixmap CirclePicture(QSize size, QPointF centre, double radius)
{
    QPixmap picture(size);
    // A new pixmap has undefined content, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const double ring = radius / 8;
    // Flat caps end exactly at the arc's angles; the default square caps would run over into the
    // other colour.
    QPen pen(AcceptableColour, ring, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    // Qt counts sixteenths of a degree, counter-clockwise from 3 o'clock.
    painter.drawArc(box, -45 * 16, 270 * 16);
    pen.setColor(UnacceptableColour);
    // The painter holds a copy of the pen, so a changed colour counts only once the pen is set
    // again.
    painter.setPen(pen);
    // Runs from -135 to -45 degrees, an eighth of a turn to each side of 6 o'clock at -90. It
    // closes the gap of the green arc, which ends at 225 degrees, the same point as -135.
    painter.drawArc(box, -135 * 16, 90 * 16);
    painter.setPen(QPen(IndexColour, 2));
    // The index mark crosses the ring and sticks out by one ring width. With radius 63 the ring is
    // 7.875 wide, so the mark ends at y = 69 + 63 + 7.875 = 139.875, just inside the picture's 140
    // pixels.
    painter.drawLine(QPointF(centre.x(), centre.y() + radius - ring), QPointF(centre.x(), centre.y() + radius + ring));
    return picture;
}

QPixmap DotPicture(int size, const QColor& colour)
{
    QPixmap dot(size, size);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The half pixel at each side keeps the smoothed edge inside the pixmap.
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    return dot;
}

QLabel* Picture(QWidget* parent, const char* name, const QPixmap& pixmap, QRect at)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->setGeometry(at);
    return label;
}

QLabel* Dot(QLabel* circle, const char* name, const QColor& colour)
{
    // The dot is a child of the circle's label, so the pixels from ZeroSearchDotOf can be used as
    // its position directly. It stays hidden until a first value arrives.
    QLabel* dot = Picture(circle, name, DotPicture(TZeroSearchGroup::DotSize, colour),
                          QRect(0, 0, TZeroSearchGroup::DotSize, TZeroSearchGroup::DotSize));
    dot->hide();
    return dot;
}

} // namespace

TZeroSearchGroup::TZeroSearchGroup(TfrmVeltrix& window) : FWindow(window)
{
    GroupBox3 = new QGroupBox("Zero search Sensor/Stop position V.S Index position", FWindow.tsTests);
    GroupBox3->setObjectName("GroupBox3");
    GroupBox3->setFixedSize(460, 250);
    // Centre and radius repeat SmallCircle in ZeroSearchDot.cpp and must change together with it;
    // the big panel's picture repeats LargeCircle in the same way.
    imZeroCircle = Picture(GroupBox3, "imZeroCircle", CirclePicture(QSize(148, 140), {73.5, 69.0}, 63.0),
                           QRect(10, 24, 148, 140));
    imCircle = Dot(imZeroCircle, "imCircle", SensorColour);
    BuildLegend();
    Memo1 = new QTextEdit(GroupBox3);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setPlainText("Adjust the external zero search sensor \nor mechanical zero point until the circle \n"
                        "is in the green range.\nNOT valid for index -zero searching.");
    Memo1->setGeometry(180, 112, 270, 84);
    btnStartZero = new QPushButton("Start Zero Search", GroupBox3);
    btnStartZero->setObjectName("btnStartZero");
    btnStartZero->setGeometry(180, 208, 140, 27);
    // GroupBox3 as the context ends the connection when the box is destroyed. The lambda holds
    // this object's pointer, so the object must live as long as the box can send clicks.
    QObject::connect(btnStartZero, &QPushButton::clicked, GroupBox3, [this] { Startzerosearch1Click(); });
    BuildBigPanel();
    AddMenuItem();
    // Goes in before the column's last item, which stays last. In an empty column the index is -1,
    // which Qt takes as appending.
    if (auto* column = qobject_cast<QVBoxLayout*>(FWindow.tsTests->layout()))
        column->insertWidget(column->count() - 1, GroupBox3, 0, Qt::AlignLeft);
}

void TZeroSearchGroup::BuildLegend()
{
    struct TRow {
        QLabel** Label;
        const char* Name;
        const char* Text;
        QColor Colour;
    };
    // Each row carries the address of a label member, so that the loop can fill it. Rows start at
    // y = 28, 48, 68 and 88; the last ends at 105, above Memo1 at 112.
    const TRow rows[] = {{&Label2, "Label2", ": Acceptable range", AcceptableColour},
                         {&Label26, "Label26", ": unacceptable range", UnacceptableColour},
                         {&Label27, "Label27", ": Sensor/stop position", SensorColour},
                         {&Label28, "Label28", ": Index position ( 1 per rev .)", IndexColour}};
    int y = 28;
    for (const TRow& row : rows) {
        QPixmap swatch(DotSize, DotSize);
        swatch.fill(row.Colour);
        Picture(GroupBox3, "", swatch, QRect(180, y + 3, DotSize, DotSize));
        *row.Label = new QLabel(row.Text, GroupBox3);
        (*row.Label)->setObjectName(row.Name);
        (*row.Label)->setGeometry(194, y, 256, 17);
        y += 20;
    }
}

void TZeroSearchGroup::BuildBigPanel()
{
    QWidget* panel = FWindow.paBigVoxZero;
    // Read before setParent, which hides a widget. isHidden tells the panel's own state, whereas
    // isVisible would also be false while a parent is not shown.
    const bool shown = !panel->isHidden();
    panel->setParent(GroupBox3);
    panel->setGeometry(6, 20, 168, 224);
    // The panel lies over the small circle (10 to 158 across, 24 to 164 down), and its filled
    // background covers that circle while the panel is shown.
    panel->setAutoFillBackground(true);
    panel->setVisible(shown);
    imZeroCircleBig = Picture(panel, "imZeroCircleBig", CirclePicture(QSize(100, 94), {49.5, 45.0}, 40.5),
                              QRect(34, 8, 100, 94));
    imCircle2 = Dot(imZeroCircleBig, "imCircle2", SensorColour);
    Label31 = new QLabel("The circle illustrates a motor rev.", panel);
    Label31->setObjectName("Label31");
    Label31->setWordWrap(true);
    Label31->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label31->setGeometry(4, 110, 160, 40);
}

void TZeroSearchGroup::AddMenuItem()
{
    Startzerosearch1 = new QAction("S&tart zero search", &FWindow);
    Startzerosearch1->setObjectName("Startzerosearch1");
    // Inserted in front of STOPMotor1. Without the Motor1 menu the action still exists, so
    // RegisterTexts has a valid target, and the button still starts the search.
    if (FWindow.Motor1)
        FWindow.Motor1->insertAction(FWindow.STOPMotor1, Startzerosearch1);
    QObject::connect(Startzerosearch1, &QAction::triggered, GroupBox3, [this] { Startzerosearch1Click(); });
}

void TZeroSearchGroup::ShowZeroSearchAngle(int value)
{
    const TZeroSearchDot dot = ZeroSearchDotOf(FWindow.FMotorFamily, value);
    // Family 0 uses the small circle, other families the one on the big panel. A dot there can be
    // seen only while the panel is shown, as show() on a child does not show its parent.
    QLabel* label = dot.Circle == TZeroCircle::Small ? imCircle : imCircle2;
    label->move(dot.Left, dot.Top);
    label->show();
}

void TZeroSearchGroup::Startzerosearch1Click()
{
    // Both dots: the search moves the sensor position, and each shows again with its next value.
    imCircle->hide();
    imCircle2->hide();
    const CParamControl* homeMode = FWindow.FindControlByRegister(42);
    // Without a control for register 42 there is no mode to send, so nothing is queued; the dots
    // are hidden by then.
    if (!homeMode)
        return;
    // Low byte the power-up search, high byte the commanded one.
    int mode = homeMode->GetValue();
    // A high byte other than zero wins: 0x0302 is 770 and gives 3, while 5 stays 5.
    if (mode >= 256)
        mode >>= 8;
    FWindow.ComQueue().QueueWriteRegister(FWindow.FMotorAddress, 2, mode, 2);
}

void TZeroSearchGroup::RegisterTexts(TLanguageTargets& targets)
{
    // The pointers are read here, so this may run only after the constructor has made the widgets.
    // Id 3515 is absent from the table because Memo1 is registered through Memo instead of
    // Caption.
    const std::pair<int, QObject*> captions[] = {{3509, GroupBox3}, {3510, Label31}, {3511, Label2}, {3512, Label26},
                                                 {3513, Label27},   {3514, Label28}, {3516, btnStartZero}};
    for (const auto& [id, target] : captions)
        targets.Caption(id, target);
    targets.Memo(3515, Memo1);
    targets.MenuItem(1014, Startzerosearch1, 1);
}

} // namespace vx
