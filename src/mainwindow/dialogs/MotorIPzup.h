#pragma once
// The IP address book dialog: a grid of motor addresses and their name tags, read from the two
// book files when the dialog is made and written back on "Ok".
#include <QDialog>

#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vx {

class TMotorIPzup : public QDialog {
    Q_OBJECT
public:
    // folder: where the book files are (the config folder by default).
    explicit TMotorIPzup(QWidget* parent = nullptr, std::string folder = {});

    void InsertAddress(const std::string& address);
    void FormShow();
    void Button1Click();  // Ok
    void Button2Click();  // Clear list
    void Button3Click();  // Delete
    // Enter moves to Ok; Down on the last row adds a row.
    void StringGrid1KeyDown(int key);
    // Enter released: the name tag of the current row must be unique.
    void StringGrid1KeyUp(int key);

    std::string Cell(int column, int row) const;
    void SetCell(int column, int row, const std::string& text);
    int RowCount() const;

    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* Label2;
    QTableWidget* StringGrid1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadBook();
    void UpdateDeleteButton();
    std::string FFolder;
};

} // namespace vx
