/*
 * Lists the active warnings as pairs of title and explanation under a blinking icon. SetWarnings
 * and SetCloseMode come before the dialog is shown, since showEvent builds the list from them and
 * starts the blinking. Every ending through done stops the timer again, and the result code tells
 * which button was pressed.
 */
#include "mainwindow/WarningInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

namespace vx {

namespace {
// The blink state of the icon, one for the program.
bool BlinkState = true;
} // namespace

TfrmWarningInfo::TfrmWarningInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmWarningInfo");
    setWindowTitle("Warning information");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(380, 398);
    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Image1->setGeometry(8, 8, 32, 32);
    sbWarnings = new QScrollArea(this);
    sbWarnings->setGeometry(8, 44, 364, 314);
    sbWarnings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FListWidget = new QWidget;
    // The scroll area takes ownership of the list widget, which is why it was made without a
    // parent.
    sbWarnings->setWidget(FListWidget);
    btnAbort = new QPushButton("&Abort", this);
    btnAbort->setGeometry(100, 366, 80, 26);
    btnIgnore = new QPushButton("&Ignore", this);
    btnIgnore->setGeometry(200, 366, 80, 26);
    btnIgnore->setDefault(true);
    btnClose = new QPushButton("&Close", this);
    // Lies exactly over the Ignore button; SetCloseMode shows one or the other.
    btnClose->setGeometry(200, 366, 80, 26);
    btnClose->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // The state flips every 500 ms, so a full blink takes one second.
        Image1->setVisible(!BlinkState);
        BlinkState = !BlinkState;
    });
    // The results differ per button: 3 for Abort, 5 for Ignore and 1 for Close.
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(QDialog::Rejected + 3); });
    connect(btnIgnore, &QPushButton::clicked, this, [this] { done(5); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void TfrmWarningInfo::SetWarnings(const std::array<bool, 12>* flags, const std::array<std::string, 12>* params, int count)
{
    // Just the pointers are kept, so both arrays must live until the list has been filled, and
    // again for each later showing.
    FFlags = flags;
    FParams = params;
    FCount = count;
}

void TfrmWarningInfo::SetCloseMode(bool close)
{
    btnAbort->setVisible(!close);
    btnIgnore->setVisible(!close);
    btnClose->setVisible(close);
    FCloseMode = close;
}

std::string TfrmWarningInfo::GetText(int id, const std::string& param) const
{
    return FTexts ? FTexts(id, param) : std::string();
}

void TfrmWarningInfo::FillList()
{
    // A copy: deleting a child changes the list of children.
    const QObjectList old = FListWidget->children();
    qDeleteAll(old);
    const int width = sbWarnings->viewport()->width();
    int y = 10;
    for (int j = 0; FFlags && j < FCount && j < 12; ++j) {
        // Warning 0 is listed in close mode only. Without flags the loop does not run and the list
        // stays empty.
        if (!(*FFlags)[static_cast<std::size_t>(j)] || (j == 0 && !FCloseMode))
            continue;
        const std::string param = FParams ? (*FParams)[static_cast<std::size_t>(j)] : std::string();
        // Titles start at text number 20000 and explanations at 20100, so warning 3 uses 20003 and
        // 20103.
        auto* title = new QLabel(QString::fromStdString(GetText(20000 + j, param)), FListWidget);
        title->setObjectName("title");
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setWordWrap(true);
        // The width must be fixed before adjustSize, so that the height fits the wrapped text and
        // y moves on by the right amount.
        title->setFixedWidth(width - 20);
        title->adjustSize();
        title->move(10, y);
        // Children made after their parent is shown stay hidden until shown themselves.
        title->show();
        y += title->height() + 5;
        auto* text = new QLabel(QString::fromStdString(GetText(20100 + j, param)), FListWidget);
        text->setObjectName("explanation");
        text->setWordWrap(true);
        text->setFixedWidth(width - 30);
        text->adjustSize();
        text->move(20, y);
        text->show();
        y += text->height() + 15;
    }
    FListWidget->resize(width, std::max(y, 400));
}

// Children are kept in the order they were made, so the result alternates between title and
// explanation.
std::vector<std::string> TfrmWarningInfo::ListedTexts() const
{
    std::vector<std::string> texts;
    for (QObject* child : FListWidget->children())
        if (auto* label = qobject_cast<QLabel*>(child))
            texts.push_back(label->text().toStdString());
    return texts;
}

void TfrmWarningInfo::showEvent(QShowEvent* event)
{
    // Filling on each show picks up flags that changed while the dialog was hidden.
    FillList();
    Timer1->start();
    QDialog::showEvent(event);
}

void TfrmWarningInfo::done(int result)
{
    Timer1->stop();
    QDialog::done(result);
}

} // namespace vx
