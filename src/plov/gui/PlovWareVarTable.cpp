/*
 * Lists the variables of a TPlovVarTable and changes that table directly through Add, Edit and
 * Remove. Add and Edit preset the shared variable dialog and give RunVarDialog an action, which is
 * tried until the table reports no error or the user gives up. A successful change sets FChanged
 * and rebuilds the list, and FormShow clears the flag for the next showing. Names are Windows-1252
 * in the table and Unicode in the widgets, so they are converted on the way in and out. SetTable
 * must supply a table before Add is used.
 */
#include "plov/gui/PlovWareVarTable.h"

#include "platform/Windows1252.h"
#include "platform/qt/GuardedApplication.h"
#include "plov/PlovPrompt.h"
#include "plov/PlovVarTable.h"
#include "plov/gui/PlovWareVar.h"
#include "plov/gui/RegisterChoice.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vx {
namespace {

// Lies outside the allowed 0 to 255, so it cannot be mistaken for a typed address.
constexpr int AutoLocation = -1;
constexpr int NameRole = Qt::UserRole;

QString TypeName(int type)
{
    constexpr const char* names[] = {"8 bit unsigned", "16 bit unsigned", "16 bit signed", "32 bit signed"};
    // A type outside 0 to 3 gets a fixed text instead of reading past the array.
    return type >= 0 && type < 4 ? names[type] : "Unknown!";
}

QString FromTable(const std::string& text)
{
    return QString::fromStdString(DecodeWindows1252(text));
}

} // namespace

TPlovWareVarTable::TPlovWareVarTable(IPlovPrompt& prompt, TPlovWareVar& varDialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , FPrompt(prompt)
    , FVarDialog(varDialog)
{
    setWindowTitle("Zek / User registers");
    FVarList = new QTableWidget(0, 4, this);
    FVarList->setGeometry(7, 7, 420, 260);
    FVarList->setShowGrid(true);
    FVarList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FVarList->setSelectionMode(QAbstractItemView::SingleSelection);
    FVarList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FVarList->setSortingEnabled(false);
    FVarList->verticalHeader()->hide();
    FVarList->horizontalHeader()->setSectionsClickable(false);
    for (int column = 0; column < 4; ++column)
        SetColumnCaption(column, QString::fromStdString(FColumnCaptions[static_cast<std::size_t>(column)]));
    const char* captions[] = {"Add", "Edit", "Remove", "Close"};
    QPushButton** buttons[] = {&FAddBtn, &FEditBtn, &FRemoveBtn, &FCloseBtn};
    for (int index = 0; index < 4; ++index) {
        *buttons[index] = new QPushButton(captions[index], this);
        (*buttons[index])->setGeometry(434, 7 + 31 * index, 75, 25);
    }
    // The loop put Close at 100, right under Remove. At 242 its lower edge is 267, level with the
    // bottom of the list at 7 + 260.
    FCloseBtn->move(434, 242);
    FCloseBtn->setDefault(true);
    setFixedSize(516, 274);
    connect(FAddBtn, &QPushButton::clicked, this, &TPlovWareVarTable::AddBtnClick);
    connect(FEditBtn, &QPushButton::clicked, this, &TPlovWareVarTable::EditBtnClick);
    connect(FRemoveBtn, &QPushButton::clicked, this, &TPlovWareVarTable::RemoveBtnClick);
    connect(FCloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(FVarList, &QTableWidget::cellDoubleClicked, this, [this] { EditBtnClick(); });
}

void TPlovWareVarTable::SetTable(TPlovVarTable* table)
{
    FTable = table;
    FillList();
}

void TPlovWareVarTable::RegisterTexts(TLanguageTargets& targets)
{
    targets.Caption(3737, FAddBtn);
    targets.Caption(3738, FEditBtn);
    targets.Caption(3739, FRemoveBtn);
    targets.Caption(3740, FCloseBtn);
    // The column is captured by value, because the callback can run after the loop has ended.
    for (int column = 0; column < 4; ++column)
        targets.Custom(3742 + column, this, [this, column](const QString& text) { SetColumnCaption(column, text); });
}

void TPlovWareVarTable::SetColumnCaption(int column, const QString& text)
{
    FColumnCaptions[static_cast<std::size_t>(column)] = text.toStdString();
    // The table widget owns the header item and deletes the one it replaces, so captions can be
    // changed repeatedly.
    FVarList->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
}

void TPlovWareVarTable::FillList()
{
    // Repainting is off until all rows are in place and the columns have their widths. Without a
    // table the list is simply emptied.
    FVarList->setUpdatesEnabled(false);
    FVarList->clearContents();
    const int count = FTable ? FTable->Count() : 0;
    FVarList->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const SVarElem& variable = *FTable->GetVariable(row);
        auto* name = new QTableWidgetItem(FromTable(variable.Name));
        // The name's original bytes are kept beside the shown text, so that later lookups use
        // exactly the table's name and not one converted twice.
        name->setData(NameRole, QByteArray::fromStdString(variable.Name));
        FVarList->setItem(row, 0, name);
        FVarList->setItem(row, 1, new QTableWidgetItem(TypeName(variable.Type)));
        const QString location = variable.AutoPlaced ? "Auto" : QString::number(variable.Address);
        FVarList->setItem(row, 2, new QTableWidgetItem(location));
        FVarList->setItem(row, 3, new QTableWidgetItem(variable.System ? "System" : "User"));
    }
    FVarList->resizeColumnsToContents();
    FVarList->setUpdatesEnabled(true);
}

// The result is false for no selection, no table, a name no longer in the table and a system
// variable, so Edit and Remove then do nothing. The name may already be filled in when the result
// is false.
bool TPlovWareVarTable::SelectedUserVariable(std::string& name) const
{
    const QList<QTableWidgetItem*> selected = FVarList->selectedItems();
    if (selected.isEmpty() || FTable == nullptr)
        return false;
    // Selecting a row selects its cells, and the first of them need not be the name, so the item
    // in column 0 is fetched by row.
    const QTableWidgetItem* item = FVarList->item(selected.first()->row(), 0);
    if (item == nullptr)
        return false;
    name = item->data(NameRole).toByteArray().toStdString();
    const SVarElem* variable = FTable->FindVariable(name);
    return variable != nullptr && !variable->System;
}

void TPlovWareVarTable::RunVarDialog(const char* failurePrefix,
                                     const std::function<std::string(const std::string&, int, int)>& action)
{
    // After a refusal the dialog opens again with its fields untouched, so the user corrects the
    // entry instead of retyping it.
    while (RunModal(FVarDialog) == Accepted) {
        const std::string name = EncodeWindows1252Lossy(FVarDialog.NameEdit()->text().toStdString());
        const int type = FVarDialog.TypeComboBox()->currentIndex();
        int address = AutoLocation;
        std::string error;
        if (FVarDialog.LocationCheckBox()->isChecked()) {
            const QString text = FVarDialog.LocationEdit()->text();
            const auto location = WholeNumber(text);
            // A text that is no whole number ends the run after the message, while a number out of
            // range goes through error and opens the dialog again.
            if (!location) {
                TGuardedApplication::ShowError("The location \"" + text + "\" is not a whole number.");
                return;
            }
            // Only a byte is stored: 300 would land on 44.
            if (*location < 0 || *location > 255)
                error = "The location must be 0 to 255.";
            address = static_cast<int>(*location);
        }
        // The table is asked only when the location has passed, so an address out of range never
        // reaches the action.
        if (error.empty())
            error = action(name, type, address);
        if (error.empty()) {
            FChanged = true;
            FillList();
            return;
        }
        // The table's error text is in its own encoding, as it may quote a name, and is decoded
        // for display.
        FPrompt.ShowMessage(failurePrefix + DecodeWindows1252(error));
    }
}

void TPlovWareVarTable::AddBtnClick()
{
    FVarDialog.NameEdit()->clear();
    // Unticking also resets the location to "Auto" through the dialog's own slot. The type keeps
    // whatever was chosen last.
    FVarDialog.LocationCheckBox()->setChecked(false);
    RunVarDialog("Unable to add variable: ", [this](const std::string& name, int type, int address) {
        return address == AutoLocation ? FTable->AddAuto(name, type, 0) : FTable->AddAt(name, type, 0, address);
    });
}

void TPlovWareVarTable::EditBtnClick()
{
    std::string oldName;
    if (!SelectedUserVariable(oldName))
        return;
    // The lookup cannot fail here, since SelectedUserVariable has just found the same name.
    const SVarElem& variable = *FTable->FindVariable(oldName);
    FVarDialog.NameEdit()->setText(FromTable(variable.Name));
    FVarDialog.TypeComboBox()->setCurrentIndex(variable.Type);
    // Must precede the location text: a change of the box clears the field or writes "Auto", which
    // would wipe out an address such as 44 set before it.
    FVarDialog.LocationCheckBox()->setChecked(!variable.AutoPlaced);
    FVarDialog.LocationEdit()->setText(variable.AutoPlaced ? "Auto" : QString::number(variable.Address));
    // The old name is captured as a copy, so the table still finds the variable when the dialog
    // returns a new name.
    RunVarDialog("Unable to edit variable: ", [this, oldName](const std::string& name, int type, int address) {
        return address == AutoLocation ? FTable->EditAuto(oldName, name, type, 0)
                                       : FTable->EditAt(oldName, name, type, 0, address);
    });
}

void TPlovWareVarTable::RemoveBtnClick()
{
    std::string name;
    if (!SelectedUserVariable(name))
        return;
    FTable->RemoveVariable(name);
    FChanged = true;
    FillList();
}

void TPlovWareVarTable::FormShow()
{
    // The flag covers one showing, so it must be read after the dialog closes and before it is
    // shown again.
    FChanged = false;
    FillList();
}

void TPlovWareVarTable::showEvent(QShowEvent* event)
{
    CentreOnScreen(*this);
    FormShow();
    QDialog::showEvent(event);
}

// Changes are already in the table when the dialog closes, so there is nothing to cancel and the
// result is Accepted either way.
void TPlovWareVarTable::reject()
{
    accept();
}

} // namespace vx
