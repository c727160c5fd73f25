#pragma once
// The main window's module pages: tabs of its pcParams that the window knows only as its
// IModulePages peer. Today the RidaDID page with the list of standard formats. Created once,
// with the window and before its first family switch; lives in the GUI thread. The pages'
// widgets belong to the window; the loaded formats belong to this object.
#include "modules/RidaDIDFormat.h"

#include "ui/SessionPeers.h"

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vx {
class TfrmVeltrix;

class TModulePages : public IModulePages {
public:
    // Builds the pages into the window and loads the RidaDID formats; a format that fails to
    // load is reported through boxes.
    TModulePages(TfrmVeltrix& window, IMessageBoxes& boxes);
    ~TModulePages() override;
    TModulePages(const TModulePages&) = delete;
    TModulePages& operator=(const TModulePages&) = delete;

    // The module pages as the program creates them: built into the window and handed to it as
    // its ModulePages peer, with the other peers given (their boxes show the load errors).
    static std::unique_ptr<TModulePages> Attach(TfrmVeltrix& window, TSessionPeers peers);

    // The formats found at the start, sorted, in the order of lbFormats.
    const std::vector<std::unique_ptr<TRidaDIDFormat>>& RidaDidFormats() const { return FRidaDidFormats; }

    // ---- RidaDID page (ModulePagesRidaDid.cpp) ----
    QWidget* tsRidaDID = nullptr;
    QGroupBox* gbRidaDID = nullptr;
    QListWidget* lbFormats = nullptr;
    QPlainTextEdit* meDescription = nullptr;
    QPushButton* btnDownloadFormat = nullptr;
    QPushButton* btnDownloadCustom = nullptr;
    QLineEdit* edCustomNanoFormat = nullptr;
    QPushButton* btnBrowseCustomFormat = nullptr;
    QLineEdit* edRxAddress = nullptr;
    QCheckBox* cbPowerupHoming = nullptr;

private:
    void BuildRidaDidPage();
    // Once, at the creation: the formats of the user data and program folders, sorted.
    void LoadRidaDidFormats();

    TfrmVeltrix& FWindow;
    IMessageBoxes& FBoxes;
    std::vector<std::unique_ptr<TRidaDIDFormat>> FRidaDidFormats;
};

} // namespace vx
