#pragma once
// The command palette: one button with its glyph and one name per command that has a palette
// slot. The editor shows it modally and takes the chosen command ID + 1 as its result (-1 when
// nothing was chosen). It also gives the rows their small glyphs and the listing its gray ones.
#include "pictures/ImageList.h"
#include "plov/CommandTable.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>

class QLabel;
class QPushButton;

namespace vx {

class TLanguageTargets;

class TPlovWareSelectCommand : public QDialog {
    Q_OBJECT
public:
    explicit TPlovWareSelectCommand(QWidget* owner = nullptr);

    void SetCommandName(int commandId, const QString& text);
    QString CommandName(int commandId) const;
    void RefreshNames();
    // Null images for command ID 0.
    const QImage& GetSmallGlyph(int commandId) const;
    const QImage& GetGrayGlyph(int commandId);
    // The language texts 3746 + palette slot name the commands.
    void RegisterTexts(TLanguageTargets& targets);

    QPushButton* CommandButton(int commandId) const;
    QLabel* CommandLabel(int commandId) const;
    QPushButton* AdvancedButton() const { return FAdvancedButton; }
    bool Advanced() const { return FAdvanced; }
    int Selected() const { return FSelected; }

    void FormShow();
    void AdvancedButtonClick();
    void CommandButtonClick(QObject* button);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    // The palette's pictures: the buttons' plain and gray looks and the rows' small glyphs.
    struct TCommandPictureLists {
        TImageList List, GrayList, SmallList;
    };
    void CreateCommand(std::size_t commandId, int slot, const TCommandPictureLists& lists);
    void SelectAndClose(int commandId);

    std::array<PlovInfo, CommandCount> FCommands;
    std::uint8_t FMaxSlot = 0;
    bool FAdvanced = false;
    int FSelected = -1;
    std::array<QPushButton*, CommandCount> FButtons{};
    std::array<QLabel*, CommandCount> FLabels{};
    std::array<QImage, CommandCount> FGlyphs;
    std::array<QImage, CommandCount> FSmallGlyphs;
    std::array<QImage, CommandCount> FGrayList;
    QImage FGrayGlyph;
    QImage FNoGlyph;
    QPushButton* FCancelButton = nullptr;
    QPushButton* FAdvancedButton = nullptr;
};

} // namespace vx
