/*
 * Edits address and name pairs in a two-column grid and keeps them in two files whose lines match
 * row by row. ReadBook fills the grid during construction, the key and button handlers change only
 * the grid, and Button1Click drops incomplete rows and writes both files. The grid holds at least
 * one row throughout, and Delete is enabled only from two rows up. Cell and SetCell take the
 * column first, while the table's own calls take the row first.
 */
#include "mainwindow/dialogs/MotorIPzup.h"

#include "mainwindow/dialogs/IpAddressBook.h"
#include "platform/Errors.h"
#include "ui/DialogPrompts.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <fstream>

namespace vx {

namespace {
// Lengths count characters, not UTF-8 bytes.
int Length(const std::string& text)
{
    // An umlaut is two bytes in UTF-8 but counts as 1 here.
    return static_cast<int>(QString::fromStdString(text).size());
}
} // namespace

TMotorIPzup::TMotorIPzup(QWidget* parent, std::string folder)
    : QDialog(parent), FFolder(folder.empty() ? IpAddressBookFolder() : std::move(folder))
{
    setObjectName("MotorIPzup");
    setWindowTitle("Please enter IP address for the motor");
    setFixedSize(560, 330);
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setGeometry(8, 4, 544, 280);
    Label1 = new QLabel("IP address", GroupBox2);
    Label1->move(12, 16);
    Label2 = new QLabel("Name tag", GroupBox2);
    Label2->move(146, 16);
    StringGrid1 = new QTableWidget(1, 2, GroupBox2);
    StringGrid1->setGeometry(10, 34, 524, 236);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 129);
    StringGrid1->setColumnWidth(1, 370);
    StringGrid1->horizontalHeader()->setSectionsMovable(true);
    StringGrid1->verticalHeader()->setSectionsMovable(true);
    StringGrid1->installEventFilter(this);
    Button1 = new QPushButton("Ok", this);
    Button1->setGeometry(477, 294, 75, 25);
    Button2 = new QPushButton("Clear list", this);
    Button2->setGeometry(8, 294, 75, 25);
    Button3 = new QPushButton("Delete", this);
    Button3->setGeometry(92, 294, 75, 25);
    Button3->setEnabled(false);
    // Without this, Enter could press one of the buttons instead of being left to the grid's own
    // key handling.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    Button3->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    ReadBook();
}

void TMotorIPzup::ReadBook()
{
    const std::string addressFile = FFolder + "/" + IpAddressFileName;
    const std::string aliasFile = FFolder + "/" + IpAliasFileName;
    std::vector<std::string> addresses, aliases;
    const bool haveAddresses = ReadBookLines(addressFile, addresses);
    const bool haveAliases = haveAddresses && ReadBookLines(aliasFile, aliases);
    if (haveAddresses) {
        StringGrid1->setRowCount(std::max<int>(1, static_cast<int>(addresses.size())));
        for (std::size_t i = 0; i < addresses.size(); ++i)
            SetCell(0, static_cast<int>(i), addresses[i]);
        // Surplus aliases are ignored, and missing ones leave the cell empty.
        for (std::size_t i = 0; i < aliases.size() && i < addresses.size(); ++i)
            SetCell(1, static_cast<int>(i), aliases[i]);
    }
    if (!haveAddresses || !haveAliases) {
        // A missing file is made empty; one that exists is left as it is.
        for (const auto& file : {addressFile, aliasFile}) {
            std::error_code ec;
            if (!std::filesystem::exists(file, ec)) {
                try {
                    // A failed write is ignored, as the grid is usable without the files; Ok
                    // reports the error if writing fails again.
                    WriteBookLines(file, {});
                } catch (const Exception&) {
                }
            }
        }
    }
}

std::string TMotorIPzup::Cell(int column, int row) const
{
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

void TMotorIPzup::SetCell(int column, int row, const std::string& text)
{
    // The table owns the new item and deletes the one it replaces.
    StringGrid1->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

int TMotorIPzup::RowCount() const
{
    return StringGrid1->rowCount();
}

void TMotorIPzup::UpdateDeleteButton()
{
    Button3->setEnabled(RowCount() >= 2);
}

void TMotorIPzup::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TMotorIPzup::FormShow()
{
    UpdateDeleteButton();
}

void TMotorIPzup::InsertAddress(const std::string& address)
{
    // A lone row whose address has at most one character counts as blank and is reused, so no new
    // row is added.
    if (RowCount() > 1 || Length(Cell(0, 0)) > 1)
        StringGrid1->setRowCount(RowCount() + 1);
    // Going from the bottom up copies each row before it is overwritten: A, B becomes C, A, B when
    // C is inserted.
    for (int row = RowCount() - 1; row >= 1; --row) {
        SetCell(0, row, Cell(0, row - 1));
        SetCell(1, row, Cell(1, row - 1));
    }
    SetCell(0, 0, address);
    SetCell(1, 0, "");
}

void TMotorIPzup::StringGrid1KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Button1->setFocus();
    } else if (key == Qt::Key_Down && StringGrid1->currentRow() == RowCount() - 1) {
        // The filter runs before the table sees the key, so the new row exists when the table
        // moves the cursor down.
        StringGrid1->setRowCount(RowCount() + 1);
        UpdateDeleteButton();
    }
}

void TMotorIPzup::StringGrid1KeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const int row = StringGrid1->currentRow();
    const std::string name = Cell(1, row);
    // Empty names may repeat; a row of -1 means no cell is current.
    if (row < 0 || name.empty())
        return;
    for (int other = 0; other < RowCount(); ++other) {
        if (other != row && Cell(1, other) == name) {
            // Only the current row's tag is cleared; the other row keeps the name.
            SetCell(1, row, "");
            ShowPrompt(this, TPromptKind::Message, "Name must be unique, please re-enter a new name.");
            return;
        }
    }
}

void TMotorIPzup::Button3Click()
{
    if (RowCount() < 2)
        return;
    // With no current cell, the first row is deleted.
    const int current = std::max(0, StringGrid1->currentRow());
    StringGrid1->removeRow(current);
    UpdateDeleteButton();
}

void TMotorIPzup::Button2Click()
{
    if (!ShowPrompt(this, TPromptKind::YesNo, "Do you want to delete all items?"))
        return;
    // Shrinking to one row would keep the text of row 0, so the cells are emptied first. The files
    // stay as they are until Ok.
    StringGrid1->clearContents();
    StringGrid1->setRowCount(1);
    UpdateDeleteButton();
}

void TMotorIPzup::Button1Click()
{
    // Rows are removed from the bottom so that the indexes still to be visited stay valid. Row 0
    // is exempt, which lets a cleared list be saved as one blank line.
    for (int row = RowCount() - 1; row >= 1; --row) {
        // Seven characters fit the shortest dotted IPv4 address, four digits and three dots. A
        // full address with a one-letter tag is dropped too, since both lengths must be reached.
        if (Length(Cell(0, row)) < 7 || Length(Cell(1, row)) < 2)
            StringGrid1->removeRow(row);
    }
    std::vector<std::string> addresses, aliases;
    for (int row = 0; row < RowCount(); ++row) {
        addresses.push_back(Cell(0, row));
        aliases.push_back(Cell(1, row));
    }
    try {
        WriteBookLines(FFolder + "/" + IpAddressFileName, addresses);
        WriteBookLines(FFolder + "/" + IpAliasFileName, aliases);
    } catch (const Exception& e) {
        // The dialog stays open; the error box tells why.
        ShowPrompt(this, TPromptKind::Message, e.what(), "Error");
        return;
    }
    done(QDialog::Accepted);
}

bool TMotorIPzup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress)
        StringGrid1KeyDown(static_cast<QKeyEvent*>(event)->key());
    else if (watched == StringGrid1 && event->type() == QEvent::KeyRelease)
        StringGrid1KeyUp(static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event);
}

} // namespace vx
