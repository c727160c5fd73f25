/*
 * Shows one operation of a borrowed command and writes it back on OK. SetOperation has to come
 * before the showing, because showEvent calls FormShow, which fills the controls from that
 * operation. Both buttons end in done: for OK it has FormCloseQuery parse the controls and store
 * the operation, and the dialog stays open when that fails. Cancel closes without touching the
 * command.
 */
#include "plov/gui/PlovWareCalculatorOpDlg.h"

#include "platform/Numbers.h"
#include "plov/CalcCmd.h"
#include "plov/RealText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

namespace vx {

TPlovWareCalculatorOpDlg::TPlovWareCalculatorOpDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName("PlovWareCalculatorOpDlg");
    setWindowTitle("Calculator operation");
    setFixedSize(384, 72);
    FOpTypeCombo = new QComboBox(this);
    FOpTypeCombo->setEditable(true);
    FOpTypeCombo->setInsertPolicy(QComboBox::NoInsert);
    // The order is part of the logic: an item's index is used as the operation's type, both when
    // showing and when storing.
    FOpTypeCombo->addItems({"LoadImm", "Operator", "LoadReg", "StoreReg", "LoadVar", "StoreVar"});
    FOpTypeCombo->setGeometry(8, 8, 97, 22);
    FValueEdit = new QLineEdit(this);
    FValueEdit->setGeometry(112, 8, 121, 22);
    FFinalOpCheckBox = new QCheckBox("final operation", this);
    FFinalOpCheckBox->setGeometry(240, 10, 136, 18);
    FOKBtn = new QPushButton("OK", this);
    FOKBtn->setGeometry(216, 40, 75, 25);
    FOKBtn->setDefault(true);
    connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
    FCancelBtn = new QPushButton("Cancel", this);
    FCancelBtn->setGeometry(300, 40, 75, 25);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPlovWareCalculatorOpDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPlovWareCalculatorOpDlg::FormShow()
{
    if (FCommand == nullptr) {
        // Closed once the showing is over, so that a nested loop is never left running.
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    const SCalcOperation& operation = FCommand->GetOperation(FRow);
    FValueEdit->setText(QString::fromStdString(FormatReal(operation.Value)));
    // A type without an item selects nothing, which leaves the text empty; OK is then refused
    // until a listed type is entered.
    FOpTypeCombo->setCurrentIndex(operation.Type >= 0 && operation.Type < FOpTypeCombo->count() ? operation.Type : -1);
    // The last operation is final already, so its box is checked and locked. With 4 operations,
    // row 3 is locked, while row 1 starts unchecked and can be made the final one.
    const bool later = FRow + 1 < FCommand->GetCount();
    FFinalOpCheckBox->setChecked(!later);
    FFinalOpCheckBox->setEnabled(later);
}

bool TPlovWareCalculatorOpDlg::FormCloseQuery()
{
    if (FCommand == nullptr)
        return false;
    const std::optional<double> value = ParseDouble(FValueEdit->text().toStdString());
    // The text is looked up rather than the current index, since typing into the editable combo
    // need not change the index. Text that matches no item gives -1.
    const int type = FOpTypeCombo->findText(FOpTypeCombo->currentText());
    if (!value || type < 0 || type > 5)
        return false;
    FCommand->SetOperation(FRow, static_cast<CalcOperationType>(type), *value, FFinalOpCheckBox->isChecked());
    return true;
}

// Returning without the base call is what keeps the dialog open.
void TPlovWareCalculatorOpDlg::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

} // namespace vx
