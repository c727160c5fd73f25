/*
 * Builds two modal dialogs: a four-step guide for a failed connection and the cable picture it can
 * open on top of itself. The guide talks to its caller through the modal result: closing with the
 * button gives 1, and the firmware button gives the code of the chosen motor. That code is kept in
 * FButton3Result and refreshed whenever the selection in the combo box changes. The auto scan is a
 * hook set from outside and leaves the guide open.
 */
#include "mainwindow/ConnHelp.h"

#include "pictures/PictureUseLists.h"
#include "pictures/qt/BitmapImage.h"
#include "ui/ModalRun.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <array>

namespace vx {

namespace {

// One entry of the motor choice: the text shown in the combo box and the modal result it leads to.
struct TMotorChoice {
    const char* Text;
    int Result;
};

// The position in this table is the combo box index, so the order may change only as whole
// entries. The results do not follow the order: index 2, "VOX402", gives 107, while index 3,
// "VOX800", gives 101. They lie from 100 to 116 and so never collide with the 1 of the Close
// button or the 0 of a rejected dialog.
constexpr std::array<TMotorChoice, 16> MotorChoices{{
    {"VOX50-141", 100}, {"VOX400", 102}, {"VOX402", 107}, {"VOX800", 101}, {"VOX1500", 104},
    {"VOX3000", 105}, {"WZ301", 109}, {"WZ302", 110}, {"WZ303", 111}, {"WZ401", 112},
    {"WZ501", 113}, {"WZ502", 114}, {"WZ503", 115}, {"WZ505", 116}, {"DUL75/RUK23x", 103},
    {"DUL85/RUK43x", 106},
}};

// Makes a frameless read-only text block of fixed size; the parent widget owns it and deletes it.
QTextEdit* Memo(QWidget* parent, int y, const char* text)
{
    auto* memo = new QTextEdit(parent);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setGeometry(40, y, 460, 70);
    memo->setPlainText(text);
    return memo;
}

// Puts the red step number in the left margin. Callers pass a y 2 pixels below that of the step's
// text block, for example 10 and 8.
void StepNumber(QWidget* parent, int y, const char* number)
{
    auto* label = new QLabel(number, parent);
    label->setStyleSheet("color: red; font-weight: bold");
    label->move(16, y);
}

} // namespace

int TfrmConnHelp::ResultForItem(int item)
{
    // A combo box without a selection reports index -1, which gives 0 here, as does an index past
    // the end of the table.
    if (item < 0 || item >= static_cast<int>(MotorChoices.size()))
        return 0;
    return MotorChoices[static_cast<std::size_t>(item)].Result;
}

TfrmConnHelp::TfrmConnHelp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmConnHelp");
    setWindowTitle("Connection trouble shooting guide");
    setFixedSize(520, 470);
    StepNumber(this, 10, "1");
    Memo1 = Memo(this, 8, "Check that the P+ supply is applied to the motor.");
    StepNumber(this, 60, "2");
    Memo2 = Memo(this, 58,
                 "Ensure that the cable is connected properly. \nPlease notice that a standard RS232 Null modem "
                 "cable can't be used.\nUse either a standard Halvex RS232 cable or ensure that your cable is \n"
                 "connected as the provided schematic:");
    btnSchematic = new QPushButton("see cable schematic", this);
    btnSchematic->setGeometry(360, 130, 140, 24);
    StepNumber(this, 170, "3");
    Memo3 = Memo(this, 168,
                 "Ensure that the motor is connected to the serial port selected in the setup \nmenu. Also ensure "
                 "that you have selected an address that the motor will \nrespond to. The Auto Scan function can "
                 "help you with this.");
    btnAutoScan = new QPushButton("Start Auto Scan feature", this);
    btnAutoScan->setGeometry(340, 240, 160, 24);
    StepNumber(this, 280, "4");
    Memo4 = Memo(this, 278,
                 "The firmware in the motor could have been corrupted due to a unsuccessfull \nfirmware update. \n"
                 "Please try reloading the firmware by selecting the appropriate motor \nand press the button "
                 "\"Load motor firmware\".\nPlease notice that it is possible to reload the firmware even though "
                 "the \nconnection can't be established automatically. ");
    ComboBox1 = new QComboBox(this);
    // Filling the empty box selects item 0 by itself. The change signal is connected further down,
    // so ComboBox1Change does not run for this, and FButton3Result keeps its initial 100, which is
    // the result of item 0. If another motor becomes the first entry, that initial value has to
    // change with it.
    for (const TMotorChoice& choice : MotorChoices)
        ComboBox1->addItem(choice.Text);
    ComboBox1->setGeometry(40, 390, 160, 24);
    Button3 = new QPushButton("Load motor firmware", this);
    Button3->setGeometry(210, 390, 150, 24);
    btnClose = new QPushButton("&Close", this);
    btnClose->setGeometry(420, 430, 80, 26);
    Label1 = new QLabel("This dialog can be displayed from the help menu.", this);
    Label1->move(16, 436);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    // Reads FButton3Result at the moment of the click, so the dialog ends with the motor selected
    // last.
    connect(Button3, &QPushButton::clicked, this, [this] { done(FButton3Result); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnSchematic, &QPushButton::clicked, this, &TfrmConnHelp::btnSchematicClick);
    connect(btnAutoScan, &QPushButton::clicked, this, &TfrmConnHelp::btnAutoScanClick);
}

void TfrmConnHelp::ComboBox1Change()
{
    FButton3Result = ResultForItem(ComboBox1->currentIndex());
}

void TfrmConnHelp::btnSchematicClick()
{
    // The schematic is built on the first click and used again on later ones. The guide is its
    // parent and deletes it.
    if (!FSchematic)
        FSchematic = new TfrmRS232Inter(this);
    RunModal(*FSchematic);
}

void TfrmConnHelp::btnAutoScanClick()
{
    // Without a hook the button does nothing. The dialog is not ended here, so the user can go on
    // with the steps after the scan.
    if (FAutoScan)
        FAutoScan();
}

TfrmRS232Inter::TfrmRS232Inter(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmRS232Inter");
    setWindowTitle("RS232 Interface connection");
    setFixedSize(420, 420);
    imSchematic = new QLabel(this);
    imSchematic->setFrameStyle(QFrame::Panel | QFrame::Raised);
    imSchematic->setGeometry(10, 10, 400, 335);
    // The picture is loaded once, in the constructor, and the label keeps the pixmap for later
    // showings.
    imSchematic->setPixmap(QPixmap::fromImage(BitmapToImage(LoadUseBitmap(14))));
    Label1 = new QLabel("NOTE: pin 3 and pin 7 must be connected on the first controller, on the communication line.", this);
    Label1->setWordWrap(true);
    Label1->setStyleSheet("color: red; font-weight: bold");
    Label1->setGeometry(10, 350, 400, 32);
    btnClose = new QPushButton("&Close", this);
    btnClose->setGeometry(330, 386, 80, 26);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(1); });
}

} // namespace vx
