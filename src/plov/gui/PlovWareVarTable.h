#pragma once
// "Zek / User registers": the program's variables with Add, Edit and Remove. The changed flag
// tells the editor afterwards whether the table was changed.
#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QPushButton;
class QTableWidget;

namespace vx {

class IPlovPrompt;
class TLanguageTargets;
class TPlovVarTable;
class TPlovWareVar;

class TPlovWareVarTable : public QDialog {
    Q_OBJECT
public:
    // The prompt and the variable dialog are not owned and outlive this one.
    TPlovWareVarTable(IPlovPrompt& prompt, TPlovWareVar& varDialog, QWidget* parent = nullptr);

    // Not owned: the table of the program being edited.
    void SetTable(TPlovVarTable* table);
    bool Changed() const { return FChanged; }
    void SetChanged(bool changed) { FChanged = changed; }
    // Buttons 3737 to 3740, the column captions 3742 to 3745.
    void RegisterTexts(TLanguageTargets& targets);

    void FormShow();
    void AddBtnClick();
    void EditBtnClick();
    void RemoveBtnClick();

    QTableWidget* VarList() const { return FVarList; }
    QPushButton* AddBtn() const { return FAddBtn; }
    QPushButton* EditBtn() const { return FEditBtn; }
    QPushButton* RemoveBtn() const { return FRemoveBtn; }
    QPushButton* CloseBtn() const { return FCloseBtn; }

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    // Escape and the close box end as Close does.
    void reject() override;

private:
    void FillList();
    void SetColumnCaption(int column, const QString& text);
    // The name of the selected row, when it is a user variable of the table.
    bool SelectedUserVariable(std::string& name) const;
    // Shows the variable dialog until the table takes its content or the user cancels; action
    // adds or edits and returns the table's error text.
    void RunVarDialog(const char* failurePrefix,
                      const std::function<std::string(const std::string& name, int type, int address)>& action);

    IPlovPrompt& FPrompt;
    TPlovWareVar& FVarDialog;
    TPlovVarTable* FTable = nullptr;
    bool FChanged = false;
    std::array<std::string, 4> FColumnCaptions{"Name", "Type", "Location", "System"};
    QTableWidget* FVarList = nullptr;
    QPushButton* FAddBtn = nullptr;
    QPushButton* FEditBtn = nullptr;
    QPushButton* FRemoveBtn = nullptr;
    QPushButton* FCloseBtn = nullptr;
};

} // namespace vx
