#pragma once
// The FS module's setup dialog: communication settings, mode and, in DMX mode, the DMX
// settings block. One instance, created with the module pages and reused; shown modally.
#include "modules/FSModuleSettings.h"

#include <QDialog>
#include <QString>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
class IMessageBoxes;
class TLanguageTargets;
struct TStatusBlock;

class TfrmFSSetup : public QDialog {
public:
    TfrmFSSetup(IMessageBoxes& boxes, QWidget* parent);

    void EnableDmxControls(bool enable);
    bool CheckRange(std::int64_t min, std::int64_t max, const std::string& text);
    // Enter in entry field i (table order): takes the number or restores the read-out.
    bool TakeEntry(std::size_t i);
    // Fills the read-outs, zero search mode and option boxes from a status block (bytes 8 on).
    void ShowStatusSettings(const TStatusBlock& block);
    // Every read-out "0", no zero search mode or option, DMX controls off.
    void ResetReadOuts();
    // Entry field i and its read-out show the block's value in the field's unit.
    void ShowSettingsField(std::size_t i);
    // The frame that sends the lists' selections and the block to the module.
    std::vector<std::uint8_t> SetupFrame() const;

    void ComboBox1Change();
    void ComboBox2Change();
    void CheckBoxClick(int bit);
    // Before and after each showing.
    void FormShow();
    void FormClose();
    void btnOkClick();
    void btnCancelClick();
    // The language ids of the dialog's captions and mode items.
    void RegisterTexts(TLanguageTargets& targets);

    bool FShowing = false;
    // A setup file's load holds the dialog: no status report changes it meanwhile.
    bool FHeldByLoad = false;
    bool FDmxEnabled = false;
    bool FStatusTaken = false;
    SFSModuleSettings FSettings;
    SFSModuleSettings FSavedSettings;

    QComboBox* cbBaudrate = nullptr;
    QComboBox* cbAddress = nullptr;
    QComboBox* cbGroupID = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    // In table order: MaskEdit7, 8, 9, 10, 4, 5, 6, 1, 2, 3, 13, 11, 12 and their read-outs.
    std::array<QLineEdit*, FSEntryFieldCount> Entries{};
    std::array<QLabel*, FSEntryFieldCount> ReadOuts{};
    std::array<QCheckBox*, 4> Options{};
    // Label1 to Label3, the DMX fields' captions in table order, and the groups.
    std::array<QLabel*, 3> CommsCaptions{};
    std::array<QLabel*, FSEntryFieldCount> EntryCaptions{};
    QLabel* Label4 = nullptr;
    QLabel* Label36 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    static constexpr const char* IllegalValueText = "Illegal value entered";

private:
    // What the controls showed at FormShow; Cancel brings it back with the block.
    struct TShown {
        std::array<QString, FSEntryFieldCount> ReadOuts;
        int Mode = 0;
        int ZeroSearch = 0;
        std::array<bool, 4> Options{};
        bool DmxEnabled = false;
    };
    TShown ShownState() const;
    void RestoreShownState(const TShown& shown);
    TShown FShownAtShow;
    QGroupBox* BuildDmxGroup(const char* name, const char* title, std::initializer_list<std::size_t> fields);
    std::vector<QWidget*> FDmxControls;
    IMessageBoxes& FBoxes;
};

} // namespace vx
