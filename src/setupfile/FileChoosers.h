#pragma once
// Where Save as and Open ask for the file name: the file dialogs, or in tests a name the test
// picks.
#include <string>

class QWidget;

namespace vx {

class ISaveFileChooser {
public:
    virtual ~ISaveFileChooser() = default;
    // The name confirmed, empty when the user cancelled.
    virtual std::string ChooseSaveFile() = 0;
};

class IOpenFileChooser {
public:
    virtual ~IOpenFileChooser() = default;
    // The file chosen, empty when the user cancelled.
    virtual std::string ChooseOpenFile() = 0;
};

// The save dialog: ".vox" added to a name without suffix, a question before an existing file
// is replaced.
class TQtSaveFileChooser : public ISaveFileChooser {
public:
    explicit TQtSaveFileChooser(QWidget* parent) : FParent(parent) {}
    std::string ChooseSaveFile() override;

private:
    QWidget* FParent;
};

// The open dialog: an existing file, ".vox" files first.
class TQtOpenFileChooser : public IOpenFileChooser {
public:
    explicit TQtOpenFileChooser(QWidget* parent) : FParent(parent) {}
    std::string ChooseOpenFile() override;

private:
    QWidget* FParent;
};

} // namespace vx
