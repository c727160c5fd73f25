// The RidaDID page: the standard formats of the folders "VOX00-Rx", listed once at the start.
// Downloading a format is not offered yet: its buttons are shown disabled.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "modules/NamedWidget.h"
#include "modules/RidaDidFormatFolders.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx {
namespace {

// Builds the hidden RidaDID page and fills its list with the standard formats read from files.
// BuildRidaDidPage has to run first, because LoadRidaDidFormats adds its lines to the list created
// there. Later ShowFieldbusPages shows the tab for module type 1 and writes the module's own
// report into the labels, and BuildStatusControls adds a status group to the same page.
constexpr const char* LoadErrorText = "Error  occured";
constexpr const char* LoadErrorCaption = "RidaDID format load error";

} // namespace

// The widgets are children of the page or of its group box, so Qt deletes them along with it and
// the members only point to them.
void TModulePages::BuildRidaDidPage()
{
    QTabWidget* tabs = FWindow.pcParams;
    tsRidaDID = Named(new QWidget(tabs), "tsRidaDID");
    // BuildStatusControls reaches this layout through tsRidaDID->layout(), so the page must have
    // one before that method runs.
    auto* page = new QVBoxLayout(tsRidaDID);
    gbRidaDID = Named(new QGroupBox("VOX00-Rx RidaDID", tsRidaDID), "gbRidaDID");
    page->addWidget(gbRidaDID);
    page->addStretch(1);

    auto* grid = new QGridLayout(gbRidaDID);
    grid->addWidget(new QLabel("Standard formats", gbRidaDID), 0, 0);
    grid->addWidget(new QLabel("Description", gbRidaDID), 0, 1);
    lbFormats = Named(new QListWidget(gbRidaDID), "lbFormats");
    grid->addWidget(lbFormats, 1, 0);
    meDescription = Named(new QPlainTextEdit(gbRidaDID), "meDescription");
    meDescription->setReadOnly(true);
    grid->addWidget(meDescription, 1, 1);

    btnDownloadFormat = Named(new QPushButton("Download standard format", gbRidaDID), "btnDownloadFormat");
    btnDownloadCustom = Named(new QPushButton("Download custom format", gbRidaDID), "btnDownloadCustom");
    edCustomNanoFormat = Named(new QLineEdit(gbRidaDID), "edCustomNanoFormat");
    btnBrowseCustomFormat = Named(new QPushButton("...", gbRidaDID), "btnBrowseCustomFormat");
    // The casts give the list one element type, which the loop needs. The file name field and its
    // browse button are disabled along with the two download buttons.
    for (QWidget* inactive : {static_cast<QWidget*>(btnDownloadFormat), static_cast<QWidget*>(btnDownloadCustom),
             static_cast<QWidget*>(edCustomNanoFormat), static_cast<QWidget*>(btnBrowseCustomFormat)})
        inactive->setEnabled(false);
    grid->addWidget(btnDownloadFormat, 2, 0);
    auto* custom = new QHBoxLayout;
    custom->addWidget(btnDownloadCustom);
    // The stretch of 1 gives the spare width of the row to the file name field, and the two
    // buttons keep their size.
    custom->addWidget(edCustomNanoFormat, 1);
    custom->addWidget(btnBrowseCustomFormat);
    grid->addLayout(custom, 3, 0, 1, 2);

    cbPowerupHoming = Named(new QCheckBox("Power-up zero search", gbRidaDID), "cbPowerupHoming");
    grid->addWidget(cbPowerupHoming, 4, 0);
    // What the module reported of itself.
    auto* module = new QGridLayout;
    lblFormat = Named(new QLabel(gbRidaDID), "lblFormat");
    lblVersion = Named(new QLabel(gbRidaDID), "lblVersion");
    lblCurrentPowerup = Named(new QLabel(gbRidaDID), "lblCurrentPowerup");
    // Caption and label are paired here, so the order of the pairs is the order of the rows from
    // the top.
    const std::pair<const char*, QLabel*> rows[] = {
        {"Format:", lblFormat}, {"Module version:", lblVersion}, {"Power-up zero search:", lblCurrentPowerup}};
    int row = 0;
    for (const auto& [caption, label] : rows) {
        module->addWidget(new QLabel(caption, gbRidaDID), row, 0);
        // The row number advances only after the second cell, which keeps a caption and its value
        // side by side.
        module->addWidget(label, row++, 1);
    }
    grid->addLayout(module, 5, 0, 1, 2);
    // This field is in no layout and would otherwise appear in the corner of the group. It holds
    // 255 until ShowFieldbusPages writes byte 4 of a type 1 record into it.
    edRxAddress = Named(new QLineEdit("255", gbRidaDID), "edRxAddress");
    edRxAddress->setVisible(false);

    const int index = tabs->addTab(tsRidaDID, "VOX00-Rx");
    // Hiding the tab keeps the page in the tab widget, so it can still be found by indexOf and
    // shown later.
    tabs->setTabVisible(index, false);
}

// Lists the formats in the order in which they are kept, so row 0 belongs to the first entry of
// FRidaDidFormats. The list is not cleared first, so a second call would add the lines again.
void TModulePages::LoadRidaDidFormats()
{
    // The callback ignores both of its arguments: each call shows the same fixed text, and the
    // user has to confirm it.
    FRidaDidFormats = LoadRidaDidFormatFiles(FindRidaDidFormatFiles(), [this](const std::string&, const TErr&) {
        FBoxes.Show(LoadErrorText, LoadErrorCaption, TBoxIcon::Warning, TBoxButtons::Ok);
    });
    for (const auto& format : FRidaDidFormats)
        lbFormats->addItem(QString::fromStdString(format->ListText()));
}

} // namespace vx
