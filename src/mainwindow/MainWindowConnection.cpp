// The connection settings: the COM port and baud rate menus and combos, the motor address, the
// Ethernet entry with its typing rules, the auto scan and the connection-help recovery.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "link/gui/AutoScanForm.h"
#include "link/qt/QtProcessMessages.h"
#include "mainwindow/ConnHelp.h"
#include "mainwindow/ConnectingSplash.h"
#include "mainwindow/dialogs/IpAddressBook.h"
#include "mainwindow/dialogs/MotorIPzup.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"
#include "ui/ModalRun.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cctype>

namespace vx {

namespace {

// The position in the baud menu and combo is the index here. BaudRateOfIndex and BaudrateClick
// spell out the bounds of the table themselves, so another rate means changing all three.
constexpr int BaudRates[8] = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

// A decimal number without sign, blanks or an empty text; nullopt otherwise or above limit.
std::optional<int> PlainDecimal(const std::string& text, int limit)
{
    // At most three digits keeps the value below 1000, so the sum cannot overflow. Leading zeros
    // pass: "007" gives 7.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        // The cast matters: isdigit is undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value <= limit ? std::optional<int>(value) : std::nullopt;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// An index outside the table, such as the -1 of a combo without a selection, gives -1 instead of a
// rate.
int TfrmVeltrix::BaudRateOfIndex(int index)
{
    return index >= 0 && index < 8 ? BaudRates[index] : -1;
}

int TfrmVeltrix::SelectedBaudRate() const
{
    return BaudRateOfIndex(FBaudIndex);
}

// Row 0 of the port combo is the Ethernet entry, rows 1 to 255 are COM ports. Before the combo
// exists the answer is false.
bool TfrmVeltrix::EthernetSelected() const
{
    return cbComPort && cbComPort->currentIndex() == 0;
}

void TfrmVeltrix::UpdateComPortChecks()
{
    CheckComPortItem(FComPortIndex);
    if (cbComPort)
        cbComPort->setCurrentIndex(FComPortIndex);
}

// Leaves the combo alone: on Ethernet it has to stay on row 0, because EthernetSelected reads it
// from there.
void TfrmVeltrix::UpdateComPortChecksMenuOnly()
{
    if (FComPortIndex >= 1)
        CheckComPortItem(FComPortIndex);
}

void TfrmVeltrix::UpdateBaudChecks()
{
    if (FBaudIndex >= 0 && FBaudIndex < static_cast<int>(FBaudItems.size()))
        FBaudItems[static_cast<std::size_t>(FBaudIndex)]->setChecked(true);
    if (cbBaudrate)
        cbBaudrate->setCurrentIndex(FBaudIndex);
}

// The focus moves to pcParams last, so it also overrides the focus that ComportClick gives the
// port combo on Ethernet.
void TfrmVeltrix::cbComPortChange()
{
    ComportClick(cbComPort->currentIndex());
    pcParams->setFocus();
}

// Switches between Ethernet (0) and a COM port (1 to 255) and swaps the controls that belong to
// each. The -1 of an empty selection is ignored. FComPortIndex changes only for a COM port, so the
// last one is still known after a spell on Ethernet.
void TfrmVeltrix::ComportClick(int n)
{
    if (n < 0 || n > 255)
        return;
    const std::vector<QWidget*> serialParts{lblBaudrate, cbBaudrate, lblAddress, tbAddress, cbComPort};
    const std::vector<QWidget*> ipParts{lblIpAddress, ComboBoxEx1, Button9, Label74};
    if (n == 0) {
        cbComPort->setCurrentIndex(0);
        // Expanding comes first because it shows the panel's parts again; the serial ones are then
        // hidden below.
        if (FCommPanelCollapsed)
            CategoryPanel1Expand();
        try {
            for (QAction* action : FEthernetDisabled)
                action->setEnabled(false);
            tbAutoScan->setEnabled(false);
            // The port combo is listed among the serial parts for the other branch, but must stay
            // visible here as the way back to a COM port.
            for (QWidget* part : serialParts)
                if (part != cbComPort)
                    part->hide();
            LoadIpList();
            ComboBoxEx1->setCurrentIndex(-1);
            ComboBoxEx1->setEditText(QString::fromStdString(MsgText(2031)));
            // The host is unknown until an entry is confirmed in ApplyIpEntry. The fixed link
            // address takes the place of the one in tbAddress, which is hidden now.
            FComThread->ChangeLink({.Host = "", .Address = ComThread::IpLinkAddress});
        } catch (...) {
        }
        for (QWidget* part : ipParts)
            part->show();
        // The COM port stays the one chosen last, check mark included.
        UpdateComPortChecksMenuOnly();
        Label74->setText(QString::fromStdString(GetLangText(1107) + LocalHostText()));
        cbComPort->setFocus();
    } else {
        for (QAction* action : FEthernetDisabled)
            action->setEnabled(true);
        tbAutoScan->setEnabled(true);
        // A collapsed panel shows its parts when it is expanded again.
        for (QWidget* part : serialParts)
            part->setVisible(!FCommPanelCollapsed);
        for (QWidget* part : ipParts)
            part->hide();
        FComPortIndex = n;
        FPortError = false;
        // A new port: its first status code is news, also when it repeats the last one.
        LastStatusCode = -1;
        UpdateComPortChecks();
        // Port, baud rate and, if it differs, the motor address go to the thread as one link
        // change.
        ApplyAddressBox({.Port = n, .Baud = SelectedBaudRate()});
    }
    if (FSplash)
        FSplash->FSuppressed = false;
}

void TfrmVeltrix::cbBaudrateChange()
{
    BaudrateClick(cbBaudrate->currentIndex());
    pcParams->setFocus();
}

// Accepts rows 0 to 7. FBaudIndex is set first, since SelectedBaudRate and UpdateBaudChecks both
// work from it.
void TfrmVeltrix::BaudrateClick(int n)
{
    if (n < 0 || n > 7)
        return;
    FBaudIndex = n;
    LastStatusCode = -1;
    FComThread->ChangeLink({.Port = FComPortIndex, .Baud = SelectedBaudRate()});
    UpdateBaudChecks();
    if (FSplash)
        FSplash->FSuppressed = false;
}

// "All" must match exactly and becomes 255. The typed number 255 is refused by the limit of 254,
// "0" by the lower bound, and " 12" by its blank.
std::optional<int> TfrmVeltrix::ParseMotorAddress(const std::string& text)
{
    if (text == "All")
        return 255;
    const auto value = PlainDecimal(text, 254);
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

// Adds the address in the box to a change the caller has begun, or to an empty one from
// tbAddressChange, and sends the result.
void TfrmVeltrix::ApplyAddressBox(ComThread::TLinkChange change)
{
    const std::string text = tbAddress->currentText().toStdString();
    const auto address = ParseMotorAddress(text);
    // Leaving the box unchanged must not drop the motor.
    if (address && *address != FComThread->Address())
        change.Address = *address;
    // With neither a new address nor a port there is nothing to send. A port change still goes out
    // when the address text is invalid.
    if (change.Address || change.Port)
        FComThread->ChangeLink(change);
    if (!address) {
        // Not a motor address: the box goes back to the address in use.
        const int current = FComThread->Address();
        // Rows 1 to 254 equal their address and row 0 is All, so a current address of 255 lands on
        // row 0.
        tbAddress->setCurrentIndex(current >= 1 && current <= 254 ? current : 0);
        tbAddress->setEditText(tbAddress->itemText(tbAddress->currentIndex()));
        FPeers.Boxes->Show("\"" + text + "\" is not a motor address: choose All or 1 to 254.", "", TBoxIcon::Error,
                           TBoxButtons::Ok);
    }
}

void TfrmVeltrix::tbAddressChange()
{
    if (FComThread)
        ApplyAddressBox();
}

// Packs the four parts with the first in the lowest byte: 10, 0, 0 and 5 give 0x0500000A. On
// failure out keeps its old value.
bool TfrmVeltrix::ParseIPAddress(const std::string& text, std::uint32_t* out)
{
    std::uint32_t result = 0;
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part runs to the end of the text, so a surplus dot ends up inside it ("4.5")
        // and PlainDecimal refuses it.
        const std::size_t dot = part < 3 ? text.find('.', start) : text.size();
        if (dot == std::string::npos)
            return false;
        // An empty part between two dots fails here as well, and the first part may not be 0.
        const auto value = PlainDecimal(text.substr(start, dot - start), 255);
        if (!value || (part == 0 && *value < 1))
            return false;
        // Widened to unsigned before the shift: 255 << 24 does not fit a signed 32-bit int.
        result |= static_cast<std::uint32_t>(*value) << (8 * part);
        start = dot + 1;
    }
    if (out)
        *out = result;
    return true;
}

// Failures come back as text too, since the caller puts the result straight behind a caption in
// Label74.
std::string TfrmVeltrix::LocalHostText()
{
    // One byte more than gethostname is told about stays zero, so a cut-off name is still
    // terminated.
    char name[81] = {};
    if (gethostname(name, 80) != 0)
        return "Error retrieving local IP address (" + std::to_string(errno) + ")";
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid. The first address
    // found is the one shown.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return "Error retrieving local host name";
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, dotted, sizeof dotted);
    freeaddrinfo(found);
    return std::string(": ") + dotted + " (" + name + ")";
}

void TfrmVeltrix::LoadIpList()
{
    ComboBoxEx1->clear();
    for (const std::string& line : vx::LoadIpList(IpAddressBookFolder()))
        ComboBoxEx1->addItem(QString::fromStdString(line));
}

// Turns an entry into the host to connect to, ignoring case. Column 1 is searched first and yields
// column 0 of its row; a match in column 0 yields the entry itself. A match in column 1 therefore
// wins, and nullopt means the book does not know the entry.
std::optional<std::string> TfrmVeltrix::HostOfIpEntry(const std::string& t)
{
    const TMotorIPzup& book = IpBookDialog();
    const std::string lower = Lower(t);
    const int rows = book.RowCount();
    for (int row = 0; row < rows; ++row)
        if (Lower(book.Cell(1, row)) == lower)
            return book.Cell(0, row);
    for (int row = 0; row < rows; ++row)
        if (Lower(book.Cell(0, row)) == lower)
            return t;
    return std::nullopt;
}

// Flag and colour change together, so ComboBoxEx1KeyUp can tell from the flag whether there is a
// mark to remove.
void TfrmVeltrix::SetIpEntryColour(bool red)
{
    FIpEntryInvalid = red;
    ComboBoxEx1->setStyleSheet(red ? "QComboBox { background: red; }" : "");
}

// With everything selected, the next character typed replaces the rejected entry.
void TfrmVeltrix::MarkIpEntryInvalid()
{
    SetIpEntryColour(true);
    if (QLineEdit* edit = ComboBoxEx1->lineEdit())
        edit->selectAll();
    FIpDigitsTyped = false;
    FIpNameTyped = false;
}

// Select all, copy, paste and the modifier keys themselves put no character into the entry, so
// they leave its typing rules alone: Ctrl+A is no letter A.
void TfrmVeltrix::IpEntryKeyEvent(const QKeyEvent& event)
{
    const int key = event.key();
    if (event.type() == QEvent::KeyPress) {
        // The key is remembered at its press because the modifier may be released first; the key's
        // own release would then look like plain typing.
        if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            FIpCommandKeys.insert(key);
        return;
    }
    const bool modifierKey = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                             key == Qt::Key_Meta || key == Qt::Key_AltGr;
    // The erase stands before the modifier test so that it runs in any case and no key stays
    // behind in the set.
    if (FIpCommandKeys.erase(key) != 0 || modifierKey)
        return;
    // The rules run at the release, when the character is already in the text.
    ComboBoxEx1KeyUp(key);
}

// Follows what is being typed through three flags: digits at the start, a name, and a dot after a
// number. A key that does not fit the kind of entry begun so far marks it invalid. The flags
// survive partial deletion and are cleared once the text is empty or the entry has been applied.
void TfrmVeltrix::ComboBoxEx1KeyUp(int key)
{
    if (FIpEntryInvalid)
        SetIpEntryColour(false);
    const std::string text = ComboBoxEx1->currentText().toStdString();
    const QLineEdit* edit = ComboBoxEx1->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : static_cast<int>(text.size());
    // With the cursor behind the key just typed, 1 is that character and 2 the one before it.
    // Positions outside the text give a zero char, which matches neither digit nor dot.
    auto charBefore = [&](int back) -> char {
        const int at = cursor - back;
        return at >= 0 && at < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(at)] : '\0';
    };
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (text.empty())
            FIpDigitsTyped = FIpNameTyped = FIpDotTyped = false;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ApplyIpEntry();
    } else if (key == Qt::Key_Space) {
        FIpNameTyped = true;
    } else if (key >= Qt::Key_Left && key <= Qt::Key_Down) {
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (!FIpNameTyped) {
            FIpDigitsTyped = true;
            // Refuses leading zeros. In "10.05" the 5 follows a 0 that comes right after a dot, so
            // it is invalid; in "100" the middle 0 follows a 1 and passes. A lone "0" is refused
            // at once.
            const char before = charBefore(2);
            const bool beginsNumber = cursor - 2 == 0 || charBefore(3) == '.';
            if (text == "0" || (text.size() >= 2 && before == '0' && beginsNumber))
                MarkIpEntryInvalid();
        }
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // A letter cannot follow a dotted number. Without a dot it turns the entry into a name,
        // and later digits are no longer checked.
        if (FIpDotTyped)
            MarkIpEntryInvalid();
        else
            FIpNameTyped = true;
    } else if (key == Qt::Key_Period) {
        // A dot is accepted only directly after a digit, and not in a name.
        if (FIpNameTyped)
            MarkIpEntryInvalid();
        else if (text.size() >= 2 && std::isdigit(static_cast<unsigned char>(charBefore(2))))
            FIpDotTyped = true;
        else
            MarkIpEntryInvalid();
    } else if (FIpDigitsTyped) {
        // Other keys, a minus sign for instance, are refused once the entry has begun with digits;
        // in a name they are let through.
        MarkIpEntryInvalid();
    }
}

bool TfrmVeltrix::WaitForConnect(unsigned change)
{
    // Bounded, and over as soon as the thread has carried the request out: connecting (or
    // already past it), or idle when the open failed; also over when the window closes.
    const auto processMessages = QtProcessMessages();
    const std::uint64_t start = GetTickCount64();
    while (GetTickCount64() - start < static_cast<std::uint64_t>(IpConnectWaitMs) && !FClosing) {
        // A request that is done but leaves the thread idle counts as failed, as does running out
        // of time.
        if (FComThread->LinkChangeDone(change))
            return FComThread->FState != csIdle;
        processMessages();
    }
    return false;
}

void TfrmVeltrix::ApplyIpEntry()
{
    SetIpEntryColour(false);
    const std::string t = ComboBoxEx1->currentText().toStdString();
    // Confirming the same entry again does not reopen a link that already has a host.
    if (t == FLastIpEntry && !FComThread->Host().empty())
        return;
    FLastIpEntry = t;
    // The book is asked first, so an entry it knows skips the checks on what was typed.
    std::optional<std::string> host = HostOfIpEntry(t);
    if (!host) {
        const bool dotted = FIpDotTyped || t.find('.') != std::string::npos;
        // Four digits and three dots make 7 characters, the shortest dotted address possible.
        if (FIpDigitsTyped && !FIpNameTyped && t.size() > 6 && dotted) {
            if (!ParseIPAddress(t)) {
                MarkIpEntryInvalid();
                return;
            }
            // The answer decides only about the book; the link is opened with the entry either
            // way.
            if (FPeers.Boxes->Show("Do you want to add the IP to the list and assign a name ?", "", TBoxIcon::Question,
                                   TBoxButtons::YesNo) == brYes) {
                TMotorIPzup& book = IpBookDialog();
                book.InsertAddress(t);
                RunModal(book);
                LoadIpList();
                if (ComboBoxEx1->count() == 0)
                    ComboBoxEx1->setEditText("");
                // Reloading the list clears the edit text, so the entry is put back before it is
                // read as the host below.
                ComboBoxEx1->setEditText(QString::fromStdString(t));
            }
            host = ComboBoxEx1->currentText().toStdString();
        } else {
            if (!t.empty()) {
                ComboBoxEx1->setEditText("");
                FPeers.Boxes->Show(MsgText(2147), "", TBoxIcon::None, TBoxButtons::Ok);
            }
            return;
        }
    }
    // The typing rules start afresh for the next entry.
    FIpDigitsTyped = FIpNameTyped = FIpDotTyped = false;
    const unsigned change = FComThread->ChangeLink(
        {.Host = *host, .TcpPort = FTcpPortText, .Address = ComThread::IpLinkAddress, .Reopen = true});
    if (WaitForConnect(change))
        FPeers.Display->UpdateMotorIdentity();
}

void TfrmVeltrix::tbAutoScanClick()
{
    // The pause stays in scope to the end of the method and so covers both the scan and the change
    // of settings after it.
    TLinkPause pause(Queue(), false);
    const TAutoScanChoice choice = FAutoScanRunner ? FAutoScanRunner(SelectedBaudRate()) : TAutoScanChoice{};
    if (choice.Ok) {
        // Boxes are set before cbComPortChange, which reads port and address back from them.
        // Address 255 is row 0, All.
        tbAddress->setCurrentIndex(choice.Address == 255 ? 0 : choice.Address);
        if (choice.Port >= 1 && choice.Port <= 255)
            cbComPort->setCurrentIndex(choice.Port);
    }
    // Also runs when the scan gave no result, which applies the settings still in the boxes again.
    cbComPortChange();
}

TfrmConnHelp& TfrmVeltrix::ConnHelpDialog()
{
    if (!FConnHelp) {
        FConnHelp = new TfrmConnHelp(this);
        FConnHelp->FAutoScan = [this] { tbAutoScanClick(); };
    }
    return *FConnHelp;
}

void TfrmVeltrix::miConnHelpClick()
{
    const int result = RunModal(ConnHelpDialog());
    // Maps dialog results 100 to 116 to motor families by position: 104 gives 22, 106 gives 17.
    // The range test below must match the length of this table.
    static constexpr int Families[17] = {0, 6, 14, 1, 22, 38, 17, 46, 54, 70, 78, 86, 94, 102, 110, 118, 126};
    if (result >= 100 && result <= 116) {
        TfrmUpdate& dialog = FirmwareDialog();
        dialog.FMotorFamily = Families[result - 100];
        dialog.FModuleType = FModuleType;
        dialog.FAutoStart = true;
        TLinkPause pause(Queue(), true, true);
        dialog.SetPort(FComPortIndex, SelectedBaudRate());
        RunModal(dialog);
    } else {
        setWindowOpacity(1.0);
    }
    if (FSplash)
        FSplash->FSuppressed = false;
}

bool TfrmVeltrix::eventFilter(QObject* watched, QEvent* e)
{
    // The combo hands keys to its line edit by a direct call that passes no filter, so the keys
    // reach us at the combo while it has the focus and at the line edit only when that has it.
    if (ComboBoxEx1 && (watched == ComboBoxEx1 || watched == ComboBoxEx1->lineEdit()) &&
        (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        IpEntryKeyEvent(*static_cast<QKeyEvent*>(e));
    // The mouse on the communication settings waves a visible splash away.
    if (watched == CategoryPanel1 && e->type() == QEvent::Enter && FSplash && FSplash->isVisible())
        SendMessage(Window(), WM_VX_CONNECTSTATE, 0, cnHideSplash);
    // A click on the panel's caption collapses or expands it.
    if (watched == CategoryPanel1 && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->position().y() < CategoryPanel1->fontMetrics().height() + 4) {
        if (FCommPanelCollapsed)
            CategoryPanel1Expand();
        else
            CategoryPanel1Collapse();
    }
    // The filter only watches: no branch returns early, so the base class decides about each
    // event.
    return QMainWindow::eventFilter(watched, e);
}

// Adds side effects to two events and leaves their handling to QMainWindow. An activation without
// a session is not passed to FormActivate.
bool TfrmVeltrix::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && HasSession())
        FormActivate();
    if (e->type() == QEvent::Paint)
        PostRestOfPagesAfterPaint();
    return QMainWindow::event(e);
}

} // namespace vx
