#pragma once
// "Program information": the program's sizes against the module's flash, its checksum, rows and
// mode.
#include "plov/ProgramInfo.h"

#include <QDialog>

#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace vx {

class TLanguageTargets;

class TPlovWareInfo : public QDialog {
    Q_OBJECT
public:
    explicit TPlovWareInfo(QWidget* parent = nullptr);

    // The four size lines; both source lines read "NA" when the source without remarks is 0.
    void SetSizes(int flashSize, int codeSize, int sourceSize, int remarkSize);
    // Every line from the information; the program type's text is the caller's.
    void Fill(const SProgramInfo& info, const std::string& programType);
    void RegisterTexts(TLanguageTargets& targets);

    QLabel* MaxProgramSize() const { return FMaxProgramSize; }
    QLabel* ProgramSourceRem() const { return FProgramSourceRem; }
    QLabel* ProgramSource() const { return FProgramSource; }
    QLabel* Program() const { return FProgram; }
    QLabel* Checksum() const { return FChecksum; }
    QLabel* Lines() const { return FLines; }
    QLabel* Mode() const { return FMode; }
    QLabel* FlashSizeCaption() const { return FCaptions[0]; }
    QGroupBox* SizesGroup() const { return FSizesGroup; }
    QGroupBox* GeneralGroup() const { return FGeneralGroup; }
    QPushButton* CloseButton() const { return FCloseButton; }

private:
    // A fixed caption and its value on line n of the group.
    QLabel* AddLine(QGroupBox* group, int line, const char* caption, int captionSlot);

    QGroupBox* FSizesGroup = nullptr;
    QGroupBox* FGeneralGroup = nullptr;
    QLabel* FMaxProgramSize = nullptr;
    QLabel* FProgramSourceRem = nullptr;
    QLabel* FProgramSource = nullptr;
    QLabel* FProgram = nullptr;
    QLabel* FChecksum = nullptr;
    QLabel* FLines = nullptr;
    QLabel* FMode = nullptr;
    // "Program flash size" to "Program only:", then "Checksum:" to "Program type:".
    QLabel* FCaptions[7] = {};
    QPushButton* FCloseButton = nullptr;
};

} // namespace vx
