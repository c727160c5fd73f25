/*
 * Asks for a remark's text and gives it out in Windows-1252. Remark converts lossily and can be
 * called at any time, but its result is sure to match the typed text only after OK. For that, done
 * passes the text through CharactersNotStored and, if anything is found, names the characters and
 * keeps the dialog open.
 */
#include "plov/gui/PlovWareComment.h"

#include "platform/Windows1252.h"
#include "plov/PlovPrompt.h"
#include "plov/gui/RegisterChoice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

TPlovWareComment::TPlovWareComment(IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FPrompt(prompt)
{
    setObjectName("PlovWareComment");
    setWindowTitle("Enter remark");
    setFixedSize(440, 72);
    FLabel = new QLabel("Remark:", this);
    FLabel->setGeometry(8, 12, 50, 16);
    FComment = new QLineEdit(this);
    FComment->setGeometry(60, 8, 372, 22);
    // No limit of its own: the program keeps what fits.
    FComment->setMaxLength(32767 * 32);
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(272, 40, 75, 25);
    // Lets Enter in the text field act as OK.
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(356, 40, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TPlovWareComment::showEvent(QShowEvent* event)
{
    CentreOnMainWindow(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TPlovWareComment::FormShow()
{
    // Each showing starts in the text field, even if a button had the focus when the dialog last
    // closed.
    FComment->setFocus();
}

std::string TPlovWareComment::Remark() const
{
    return EncodeWindows1252Lossy(FComment->text().toStdString());
}

namespace {
// The characters of the text that Windows-1252 lacks, each once.
QString CharactersNotStored(const QString& text)
{
    QString missing;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A surrogate pair is one character.
        const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(at, length);
        // Together with the loop's own increment this steps over the second half of a pair, which
        // would otherwise be tested alone.
        at += length - 1;
        // The strict conversion yields no value for a character the code page lacks. A Greek omega
        // typed twice is listed once.
        if (!EncodeWindows1252(one.toStdString()) && !missing.contains(one))
            missing += one;
    }
    return missing;
}
} // namespace

void TPlovWareComment::done(int result)
{
    // Cancel skips the check, so unsuitable text never holds the dialog open.
    if (result == QDialog::Accepted) {
        const QString missing = CharactersNotStored(FComment->text());
        if (!missing.isEmpty()) {
            FPrompt.ShowMessage("The remark contains characters that cannot be stored: " + missing.toStdString());
            FComment->setFocus();
            return;
        }
    }
    QDialog::done(result);
}

} // namespace vx
