/*
 * Runs a COM port scan on a worker thread, shows its progress in a table and returns the motor
 * picked there. StartScan creates a run state shared with the worker; what the scan reports
 * through it is posted as messages to FWindow, and HandleMessage applies them to the widgets. The
 * last message brings the result rows to ScanFinished, which stores them in AutoScanRows, and
 * btnSelectClick takes the choice from there, not from the table text. A non-null FWorker marks a
 * running scan and blocks closing, a second start and ordinary input.
 */
#include "link/gui/AutoScanForm.h"

#include "link/gui/AutoScanHelpForm.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"
#include "platform/Worker.h"
#include "platform/qt/MessageWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vx {

TAutoScanForm* AutoScanForm = nullptr;

namespace {

// Messages from the scan's worker to the dialog.
enum TAutoScanMessage : std::uint32_t {
    WM_VX_SCANSTATUS = WM_USER + 1,  // payload: the status text
    WM_VX_SCANROW = WM_USER + 2,     // wParam: the new row
    WM_VX_SCANCELL = WM_USER + 3,    // wParam row, lParam column, payload: the text
    WM_VX_SCANDONE = WM_USER + 4,    // payload: the rows
};

constexpr int ColumnWidths[acColumnCount] = {210, 76, 76, 76, 76, 81};
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 25;

QString FromText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// What one scan shares with its worker; outlives the dialog while the worker ends.
struct TAutoScanForm::TRun : TAutoScanSink {
    // Set by StartScan before the worker starts and not changed afterwards, so the worker can read
    // it without a lock.
    WindowId Window = NoWindow;
    // Atomic because Button1Click sets it on the GUI side while the worker reads and clears it.
    std::atomic<bool> Skip{false};

    void Status(const std::string& text) override { PostMessage(Window, WM_VX_SCANSTATUS, 0, 0, MakePayload(text)); }
    void RowAdded(int row) override { PostMessage(Window, WM_VX_SCANROW, row, 0); }
    void Cell(int row, int column, const std::string& text) override
    {
        PostMessage(Window, WM_VX_SCANCELL, row, column, MakePayload(text));
    }
    // Reads and clears the request in one step, so a press that arrives in between is not lost.
    // Several presses before the scan looks count as one skip.
    bool TakeSkip() override { return Skip.exchange(false); }
};

TAutoScanForm::TAutoScanForm(QWidget* mainForm, TAutoScanHelpForm* help)
    : QDialog(mainForm, Qt::Tool | Qt::WindowStaysOnTopHint), FHelp(help)
{
    FWindow = std::make_unique<TMessageWindow>([this](TMessage& message) { HandleMessage(message); });
    BuildControls();
    // The first form built becomes the global one; a further instance leaves the pointer alone,
    // and the destructor clears it only for the form it names.
    if (AutoScanForm == nullptr)
        AutoScanForm = this;
}

TAutoScanForm::~TAutoScanForm()
{
    if (AutoScanForm == this)
        AutoScanForm = nullptr;
    // A form destroyed during a scan never reaches ScanFinished, so the filter comes off here too.
    // Qt ignores the call when none is installed.
    qApp->removeEventFilter(this);
    // The port waits end at once; the worker then leaves the scan. One that does not is left
    // running: it holds only the shared run state, and its posts to this form are dropped.
    StopOwnedWorker(FWorker);
}

void TAutoScanForm::BuildControls()
{
    setWindowTitle(QStringLiteral("Auto COM port scan"));
    setFixedSize(ClientWidth, ClientHeight);

    // The widgets get this form as parent, so Qt deletes them with it and the member pointers own
    // nothing.
    sgAutoScanList = new QTableWidget(1, acColumnCount, this);
    sgAutoScanList->setGeometry(8, 8, ClientWidth - 16, 200);
    sgAutoScanList->verticalHeader()->hide();
    sgAutoScanList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgAutoScanList->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < acColumnCount; ++c)
        sgAutoScanList->setColumnWidth(c, ColumnWidths[c]);
    sgAutoScanList->setShowGrid(true);
    sgAutoScanList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgAutoScanList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgAutoScanList->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(sgAutoScanList, &QTableWidget::cellDoubleClicked, this, [this] { btnSelectClick(); });

    lblStatus = new QLabel(QStringLiteral("Status:"), this);
    lblStatus->setGeometry(8, 220, 48, 16);
    edtStatus = new QLineEdit(this);
    edtStatus->setGeometry(60, 216, ClientWidth - 68, 22);
    edtStatus->setReadOnly(true);
    edtStatus->setFocusPolicy(Qt::NoFocus);
    QPalette blue = edtStatus->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    edtStatus->setPalette(blue);

    auto button = [this](const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        // The button row starts at y = 296 - 25 - 12 = 259. Callers pass x in steps of 88, the
        // width of 80 plus a gap of 8.
        b->setGeometry(x, ClientHeight - ButtonHeight - 12, ButtonWidth, ButtonHeight);
        // Without this, Enter in the dialog would press one of the buttons, as QDialog makes its
        // push buttons auto-default.
        b->setAutoDefault(false);
        return b;
    };
    btnScan = button(QStringLiteral("&Scan all"), 8);
    btnScan->setToolTip(QStringLiteral("Scans all ports for all motor addresses."));
    Button2 = button(QStringLiteral("&Fast Scan"), 96);
    Button2->setToolTip(QStringLiteral("Scans all ports, but only for motor addresses 254 + 255"));
    btnSelect = button(QStringLiteral("Se&lect"), 184);
    Button1 = button(QStringLiteral("Skip port"), 272);
    // Stays hidden even during a scan; eventFilter calls its handler directly for key presses.
    Button1->hide();
    Button1->setEnabled(false);
    btnHelp = button(QStringLiteral("&Help"), 360);
    btnHelp->hide();
    btnHelp->setEnabled(false);
    btnCancel = button(QStringLiteral("E&xit"), ClientWidth - ButtonWidth - 8);

    connect(btnScan, &QPushButton::clicked, this, &TAutoScanForm::btnScanClick);
    connect(Button2, &QPushButton::clicked, this, &TAutoScanForm::Button2Click);
    connect(btnSelect, &QPushButton::clicked, this, &TAutoScanForm::btnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(Button1, &QPushButton::clicked, this, &TAutoScanForm::Button1Click);
    connect(btnHelp, &QPushButton::clicked, this, &TAutoScanForm::btnHelpClick);
}

// Stores the text in the slot id - AutoScanFirstTextId, so 1288 goes to slot 8 when the first id
// is 1280, and updates the control that shows it. Ids outside the range are ignored. Column
// headers and status texts have no case here: they are read from FTexts when FormShow, StartScan
// or ScanFinished next needs them.
void TAutoScanForm::SetLanguageText(int id, const QString& text)
{
    const int index = id - AutoScanFirstTextId;
    if (index < 0 || index >= AutoScanTextCount)
        return;
    FTexts[static_cast<std::size_t>(index)] = text.toStdString();
    switch (id) {
    case 1280: setWindowTitle(text); break;
    case 1287: lblStatus->setText(text); break;
    case 1288: Button2->setText(text); break;
    case 1289: btnScan->setText(text); break;
    case 1290: btnSelect->setText(text); break;
    case 1291: btnCancel->setText(text); break;
    default: break;
    }
}

void TAutoScanForm::SetStatus(const QString& text, bool bold)
{
    QFont font = edtStatus->font();
    font.setBold(bold);
    edtStatus->setFont(font);
    edtStatus->setText(text);
}

// Brings the table back to one blank row and clears the status. It runs on each show and again at
// the start of a scan, so rows of an earlier scan do not mix with new ones.
void TAutoScanForm::FormShow()
{
    sgAutoScanList->clearContents();
    sgAutoScanList->setRowCount(1);
    QStringList headers;
    // Slot 0 holds the window caption, so column c takes its header from slot c + 1.
    for (int c = 0; c < acColumnCount; ++c)
        headers << FromText(FTexts[static_cast<std::size_t>(c + 1)]);
    sgAutoScanList->setHorizontalHeaderLabels(headers);
    // clearContents deleted the old items, so the remaining row needs new ones.
    for (int c = 0; c < acColumnCount; ++c)
        sgAutoScanList->setItem(0, c, new QTableWidgetItem);
    // Gives btnSelectClick a current row even if the user never clicks in the table.
    sgAutoScanList->setCurrentCell(0, 0);
    SetStatus(QString(), false);
}

void TAutoScanForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Refuses to close while a scan runs. Otherwise the help window goes first, as it is a separate
// window that would stay open.
void TAutoScanForm::closeEvent(QCloseEvent* event)
{
    if (Scanning()) {
        event->ignore();
        return;
    }
    if (FHelp)
        FHelp->close();
    QDialog::closeEvent(event);
}

// Escape and QDialog's own close handling come through here, so the scan check is repeated. The
// result is mrCancel (2) instead of Qt's Rejected (0).
void TAutoScanForm::reject()
{
    if (Scanning())
        return;
    done(mrCancel);
}

void TAutoScanForm::btnScanClick()
{
    StartScan(TAutoScanKind::Full);
}

void TAutoScanForm::Button2Click()
{
    StartScan(TAutoScanKind::Fast);
}

// Prepares the dialog, then the run state, and starts the worker last, so that everything the
// worker posts finds the table reset and the window id set.
void TAutoScanForm::StartScan(TAutoScanKind kind)
{
    if (Scanning())
        return;
    // Must come before SetStatus below, because it blanks the status line.
    FormShow();
    btnScan->setEnabled(false);
    btnSelect->setEnabled(false);
    btnCancel->setEnabled(false);
    SetStatus(FromText(kind == TAutoScanKind::Full ? FTexts[12] : FTexts[12] + " > > >"), true);
    Button1->setEnabled(true);
    if (FBaudRate == 0)
        FBaudRate = TAutoScan::DefaultBaud;

    // A new state for each scan, so a skip request left from the previous one cannot end the first
    // port of this one.
    FRun = std::make_shared<TRun>();
    FRun->Window = FWindow->Id();
    // Installed on the application because key events go to whichever child has the focus, not to
    // the form.
    qApp->installEventFilter(this);
    // The worker gets its own reference to the run state and copies of the baud rate and texts. It
    // never touches the form, which may be destroyed or given new texts meanwhile.
    auto run = FRun;
    const int baud = FBaudRate;
    const TAutoScanTexts texts = FTexts;
    FWorker = std::make_unique<TFunctionWorker>([run, kind, baud, texts](TWorker&) {
        TAutoScan scan(kind, baud, texts, *run);
        TAutoScanRowMap rows = scan.Run();
        PostMessage(run->Window, WM_VX_SCANDONE, 0, 0, MakePayload(std::move(rows)));
    });
    FWorker->Start();
}

// Rows count from 1 here and from 0 in the table: row 3 grows a shorter table to 3 rows and fills
// table row 2. Row 0 and unknown columns are dropped. setItem deletes the item it replaces.
void TAutoScanForm::GridCell(int row, int column, const QString& text)
{
    if (row < 1 || column < 0 || column >= acColumnCount)
        return;
    if (sgAutoScanList->rowCount() < row)
        sgAutoScanList->setRowCount(row);
    sgAutoScanList->setItem(row - 1, column, new QTableWidgetItem(text));
}

void TAutoScanForm::HandleMessage(TMessage& message)
{
    switch (message.Code) {
    case WM_VX_SCANSTATUS:
        // Sets only the text, so the bold font chosen by StartScan lasts until the scan ends.
        if (auto* text = message.PayloadAs<std::string>())
            edtStatus->setText(FromText(*text));
        break;
    case WM_VX_SCANROW: {
        const int row = static_cast<int>(message.WParam);
        // FormShow left one blank row, so row 1 adds nothing; row 2 is the first that grows the
        // table.
        if (sgAutoScanList->rowCount() < row) {
            sgAutoScanList->setRowCount(row);
            for (int c = 0; c < acColumnCount; ++c)
                sgAutoScanList->setItem(row - 1, c, new QTableWidgetItem);
        }
        break;
    }
    case WM_VX_SCANCELL:
        if (auto* text = message.PayloadAs<std::string>())
            GridCell(static_cast<int>(message.WParam), static_cast<int>(message.LParam), FromText(*text));
        break;
    case WM_VX_SCANDONE:
        if (auto* rows = message.PayloadAs<TAutoScanRowMap>())
            ScanFinished(std::move(*rows));
        break;
    default:
        break;
    }
}

// Undoes what StartScan set up: worker, run state, event filter and disabled buttons. The rows are
// stored before btnSelect is enabled, since Select works from them.
void TAutoScanForm::ScanFinished(TAutoScanRowMap rows)
{
    StopOwnedWorker(FWorker);  // it has posted its last message
    FRun.reset();
    qApp->removeEventFilter(this);
    AutoScanRows = std::move(rows);
    btnScan->setEnabled(true);
    btnSelect->setEnabled(true);
    btnCancel->setEnabled(true);
    SetStatus(FromText(FTexts[17] + "."), false);
    Button1->setEnabled(false);
}

void TAutoScanForm::btnSelectClick()
{
    const int current = sgAutoScanList->currentRow();
    // Keys of AutoScanRows start at 1, so table row 2 reads entry 3. With no current row the first
    // entry is used.
    const int row = current < 0 ? 1 : current + 1;
    const SAutoScanMotorInfo info = AutoScanRows[row];
    FSelectedPort = static_cast<std::uint16_t>(info.Port);
    FSelectedAddress = info.Address;
    // Port 5 with address 254 ends with mrOk; port 0 or address 0 ends with mrCancel. The selected
    // fields are set either way, but RunAutoScanDialog reads them only after mrOk.
    const bool valid = info.Port >= 1 && info.Port <= TAutoScan::LastPort && info.Address != 0;
    done(valid ? mrOk : mrCancel);
}

void TAutoScanForm::Button1Click()
{
    // FRun exists only during a scan, so a call at another time does nothing.
    if (FRun)
        FRun->Skip = true;
}

void TAutoScanForm::btnHelpClick()
{
    if (FHelp)
        FHelp->show();
}

// Walks up the parent chain, the form itself included, because the application-wide filter also
// sees events of other windows, which must pass unchanged.
bool TAutoScanForm::IsOwnWidget(QObject* object) const
{
    for (QObject* o = object; o != nullptr; o = o->parent())
        if (o == this)
            return true;
    return false;
}

// While a scan runs, swallows user input to this form by returning true. Painting, timers and
// other events go on, so the progress stays visible.
bool TAutoScanForm::eventFilter(QObject* watched, QEvent* event)
{
    if (!Scanning() || !IsOwnWidget(watched))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Any key skips to the next port; a held key does not queue further skips.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            Button1Click();
        return true;
    case QEvent::KeyRelease:
    // Shortcuts are swallowed as well, or a mnemonic such as Alt+F would still reach Button2,
    // which StartScan does not disable.
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

TAutoScanChoice RunAutoScanDialog(TAutoScanForm& form, int baudRate)
{
    // Set before exec, since a scan started in the dialog reads it. StartScan replaces 0 with the
    // default rate.
    form.FBaudRate = baudRate;
    const int result = form.exec();
    TAutoScanChoice choice;
    if (result == mrOk) {
        choice.Ok = true;
        choice.Port = form.FSelectedPort;
        choice.Address = form.FSelectedAddress;
    }
    return choice;
}

} // namespace vx
