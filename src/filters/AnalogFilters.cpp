/*
 * Shows eight rows of motor settings in a window, fills them from queued reads and posts the
 * edited set to the main window. FormShow blanks the edits and queues a row selection followed by
 * four reads per row; the answers come back through SetRegisterValue, which tracks the row in
 * FilterInputIndex and hands values to ShowValue. FFilled records which of the 32 edits hold a
 * read or typed value, and ButtonOKClick writes nothing until all are marked. FShowVolts tells
 * which unit the texts are in, so it must change together with them.
 */
#include "filters/AnalogFilters.h"

#include "platform/Errors.h"
#include "platform/Messages.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vx {

namespace {

const char* const ProgressText = "Loading new filter";
const char* const Columns[] = {"ConfMin", "ConfMax", "MaxSlope", "Filter"};

} // namespace

TformAnalogFilters::TformAnalogFilters(TOptions options, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FOptions(std::move(options))
{
    // Static, so the pointer kept in FOptions stays valid for the windows that share it.
    static TQtMessageBoxes platformBoxes;
    if (!FOptions.Boxes)
        FOptions.Boxes = &platformBoxes;
    setObjectName("formAnalogFilters");
    setWindowTitle("Analog Input filter parameters");
    BuildControls();
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { hide(); });
    connect(rbFilterParmsVolts, &QRadioButton::clicked, this, [this] { rbFilterParmsVoltsClick(); });
    connect(rbFilterParmsUnits, &QRadioButton::clicked, this, [this] { rbFilterParmsUnitsClick(); });
}

void TformAnalogFilters::BuildControls()
{
    setFixedSize(440, 300);
    const char* headings[] = {"Confidence min", "Confidence Max", "Max slope", "Filter"};
    for (int c = 0; c < 4; ++c)
        (new QLabel(headings[c], this))->setGeometry(70 + 90 * c, 8, 88, 16);
    for (int i = 1; i <= 8; ++i) {
        (new QLabel("Input " + QString::number(i), this))->setGeometry(8, 30 + 24 * (i - 1), 60, 16);
        for (int c = 0; c < 4; ++c) {
            auto* edit = new QLineEdit("---", this);
            edit->setObjectName(QString(Columns[c]) + QString::number(i));
            edit->setGeometry(70 + 90 * c, 28 + 24 * (i - 1), 80, 21);
            edit->installEventFilter(this);
            // Slots run by column: 0 to 23 are the value edits and 24 to 31 the filters, so
            // MaxSlope3 is 2 * 8 + 3 - 1 = 18.
            const std::size_t slot = static_cast<std::size_t>(c * 8 + i - 1);
            // textEdited comes from the user's typing and not from setText, so the "---" of
            // FormShow and the unit conversions leave a slot unmarked.
            connect(edit, &QLineEdit::textEdited, this, [this, slot] { FFilled[slot] = true; });
            if (c < 3)
                FValueEdits[slot] = edit;
            else
                FFilterEdits[static_cast<std::size_t>(i - 1)] = edit;
        }
    }
    rgShowFilterParmsAs = new QGroupBox("Show confidence/slope values as", this);
    rgShowFilterParmsAs->setGeometry(8, 226, 240, 44);
    rbFilterParmsVolts = new QRadioButton("Volts", rgShowFilterParmsAs);
    rbFilterParmsVolts->setGeometry(10, 20, 70, 18);
    rbFilterParmsVolts->setChecked(true);
    rbFilterParmsUnits = new QRadioButton("Units", rgShowFilterParmsAs);
    rbFilterParmsUnits->setGeometry(100, 20, 70, 18);
    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(266, 240, 75, 25);
    ButtonCancel = new QPushButton("Cancel", this);
    ButtonCancel->setGeometry(350, 240, 75, 25);
}

QLineEdit* TformAnalogFilters::Edit(int column, int input) const
{
    return column < 3 ? FValueEdits[static_cast<std::size_t>(column * 8 + input - 1)]
                      : FFilterEdits[static_cast<std::size_t>(input - 1)];
}

void TformAnalogFilters::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TformAnalogFilters::LoadHints()
{
    if (!FOptions.StringTable)
        return;
    for (int c = 0; c < 4; ++c) {
        const QString hint = QString::fromStdString(FOptions.StringTable(8111 + c)).replace('\r', '\n');
        if (!hint.isEmpty())
            for (int i = 1; i <= 8; ++i)
                Edit(c, i)->setToolTip(hint);
    }
    const QString hint = QString::fromStdString(FOptions.StringTable(8115)).replace('\r', '\n');
    if (!hint.isEmpty())
        for (QWidget* control : std::initializer_list<QWidget*>{rgShowFilterParmsAs, rbFilterParmsVolts, rbFilterParmsUnits})
            control->setToolTip(hint);
}

void TformAnalogFilters::FormShow()
{
    for (int i = 1; i <= 8; ++i)
        for (int c = 0; c < 4; ++c)
            Edit(c, i)->setText("---");
    FFilled = {};
    if (!FHintsLoaded) {
        LoadHints();
        FHintsLoaded = true;
    }
    // setChecked does not emit clicked, so the unit flag is set by hand along with the button.
    FShowVolts = 1;
    rbFilterParmsVolts->setChecked(true);
    // Rows follow the echo of register 101 from now on; offline nothing would answer the reads.
    FilterInputIndex = 0;
    if (!FOnline || !FOptions.QueueWrite || !FOptions.QueueRead)
        return;
    for (int i = 1; i <= 8; ++i) {
        // The write of 101 goes ahead of its four reads, because the answers carry no input number
        // and are placed by the last echoed row.
        FOptions.QueueWrite(FMotorAddress, 101, i);
        for (int reg = 102; reg <= 105; ++reg)
            FOptions.QueueRead(FMotorAddress, reg);
    }
}

void TformAnalogFilters::ShowValue(int column, std::uint32_t value)
{
    // Until a row from 1 to 8 has been echoed, values are dropped; this also keeps the slot index
    // below in range.
    if (FilterInputIndex < 1 || FilterInputIndex > 8)
        return;
    QLineEdit* edit = Edit(column, FilterInputIndex);
    edit->setText(QString::fromStdString(column < 3 ? AnalogValueText(value, FMotorFamily, FShowVolts == 1)
                                                    : std::to_string(value)));
    FFilled[static_cast<std::size_t>(column * 8 + FilterInputIndex - 1)] = true;
}

void TformAnalogFilters::SetRegisterValue(int reg, int value)
{
    const auto raw = static_cast<std::uint32_t>(value);
    if (reg == 101)
        FilterInputIndex = static_cast<int>(raw);
    else if (reg >= 102 && reg <= 105)
        ShowValue(reg - 102, raw);
}

void TformAnalogFilters::rbFilterParmsVoltsClick()
{
    // A click on the button already checked also arrives here; converting again would turn 512
    // units of 10 bits into 2.5024 and then into 0.0122.
    if (FShowVolts != 0)
        return;
    for (QLineEdit* edit : FValueEdits)
        edit->setText(QString::fromStdString(AnalogToVoltsText(edit->text().toStdString(), FMotorFamily)));
    FShowVolts = 1;
}

void TformAnalogFilters::rbFilterParmsUnitsClick()
{
    if (FShowVolts != 1)
        return;
    // An unread "---" becomes "0" here, but its slot stays unmarked and still holds back OK.
    for (QLineEdit* edit : FValueEdits)
        edit->setText(QString::fromStdString(AnalogToUnitsText(edit->text().toStdString(), FMotorFamily)));
    FShowVolts = 0;
}

bool TformAnalogFilters::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool valueEdit = std::find(FValueEdits.begin(), FValueEdits.end(), watched) != FValueEdits.end();
    // OK is the default button, which a plain window does not press by itself.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        ButtonOK->click();
        return true;
    }
    const QString text = key->text();
    // Keys that type nothing (arrows, Delete, Home) edit or move as usual.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || text.isEmpty())
        return false;
    // isDigit accepts digits of other scripts too, which from_chars cannot read, hence the ASCII
    // limit.
    const bool digit = text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128;
    const bool point = valueEdit && FShowVolts == 1 && text == ".";
    // True swallows the key. A point passes only in value edits showing volts; a minus sign is
    // refused in both kinds of edit.
    return !(digit || point);
}

bool TformAnalogFilters::RangeCheck()
{
    int corrected = 0;
    for (QLineEdit* edit : FValueEdits) {
        const TRangeChecked checked = CheckAnalogValue(edit->text().toStdString(), FMotorFamily, FShowVolts == 1);
        edit->setText(QString::fromStdString(checked.Text));
        corrected += checked.Corrected;
    }
    for (QLineEdit* edit : FFilterEdits) {
        // Throws on a text that is no whole number, after the value edits have already been
        // rewritten; ButtonOKClick catches it.
        const TRangeChecked checked = CheckAnalogFilter(edit->text().toStdString());
        edit->setText(QString::fromStdString(checked.Text));
        corrected += checked.Corrected;
    }
    return corrected == 0;
}

void TformAnalogFilters::ButtonOKClick()
{
    // One unmarked slot stops the whole upload, since OK writes all eight inputs and would
    // otherwise send values that were not read or typed.
    if (std::find(FFilled.begin(), FFilled.end(), false) != FFilled.end()) {
        FOptions.Boxes->Show("Not all filter values have been read from the motor. Nothing was written.",
                             "Analog Input filter parameters", TBoxIcon::Warning, TBoxButtons::Ok);
        return;
    }
    std::vector<TFilterMessage> messages;
    try {
        // RangeCheck has already put the corrected texts into the edits, so the user sees them
        // before anything is sent and a second OK passes; the answer of the box is not used.
        if (!RangeCheck()) {
            FOptions.Boxes->Show("One or more filter values were out of range and have been changed to lie inside the "
                                 "limits.\nNo values have been saved to the motor. You will need to press the Upload "
                                 "button again to write the values to the motor.",
                                 "Filter parameter(s) out of range", TBoxIcon::None, TBoxButtons::OkCancel);
            return;
        }
        std::array<TAnalogInputTexts, 8> inputs;
        for (int i = 1; i <= 8; ++i)
            for (int c = 0; c < 4; ++c)
                inputs[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c)] = Edit(c, i)->text().toStdString();
        messages = AnalogFilterWrites(inputs, FMotorFamily, FShowVolts == 1, ProgressText);
    } catch (const Exception& error) {
        FOptions.Boxes->Show(error.what(), "Error", TBoxIcon::Error, TBoxButtons::Ok);
        return;
    }
    // Posting starts only once the whole list is built, so a failed conversion sends nothing.
    // ProgressText points to a literal and stays valid after the window hides.
    for (const TFilterMessage& message : messages)
        PostMessage(FMainWindow, message.Code, message.WParam, message.LParam);
    hide();
}

} // namespace vx
