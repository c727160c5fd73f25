/*
 * Builds the form for one variable and keeps the location field in step with its check box:
 * editable when ticked, disabled and reading "Auto" when not. It neither checks nor stores what is
 * entered; that is left to whoever runs it.
 */
#include "plov/gui/PlovWareVar.h"

#include "plov/gui/RegisterChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

TPlovWareVar::TPlovWareVar(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Define user register");
    auto* nameLabel = new QLabel("Name", this);
    nameLabel->setGeometry(7, 7, 80, 23);
    FNameEdit = new QLineEdit(this);
    FNameEdit->setGeometry(92, 7, 200, 23);
    auto* typeLabel = new QLabel("Type", this);
    typeLabel->setGeometry(7, 37, 80, 23);
    FTypeComboBox = new QComboBox(this);
    // The item index serves as the type number in TPlovWareVarTable, so the order must match the
    // names in its TypeName.
    for (const char* type : {"8 bit unsigned", "16 bit unsigned", "16 bit signed", "32 bit signed"})
        FTypeComboBox->addItem(type);
    FTypeComboBox->setCurrentIndex(0);
    FTypeComboBox->setGeometry(92, 37, 200, 23);
    FLocationCheckBox = new QCheckBox("Location", this);
    FLocationCheckBox->setGeometry(7, 67, 80, 23);
    FLocationEdit = new QLineEdit("Auto", this);
    FLocationEdit->setEnabled(false);
    FLocationEdit->setGeometry(92, 67, 80, 23);
    FOKButton = new QPushButton("OK", this);
    FOKButton->setDefault(true);
    FOKButton->setGeometry(136, 102, 75, 25);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(217, 102, 75, 25);
    setFixedSize(299, 134);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // toggled also fires when code changes the check box, so a caller must set the box first and
    // the location text after it.
    connect(FLocationCheckBox, &QCheckBox::toggled, this, &TPlovWareVar::LocationCheckBoxClick);
}

void TPlovWareVar::FormShow()
{
    FNameEdit->setFocus();
    // Repeated here because toggled stays silent when the state does not change. A ticked box
    // keeps the location text it was given.
    FLocationEdit->setEnabled(FLocationCheckBox->isChecked());
    if (!FLocationCheckBox->isChecked())
        FLocationEdit->setText("Auto");
}

void TPlovWareVar::LocationCheckBoxClick()
{
    const bool checked = FLocationCheckBox->isChecked();
    FLocationEdit->setEnabled(checked);
    if (checked)
        FLocationEdit->clear();
    else
        FLocationEdit->setText("Auto");
}

void TPlovWareVar::showEvent(QShowEvent* event)
{
    CentreOnScreen(*this);
    FormShow();
    QDialog::showEvent(event);
}

} // namespace vx
