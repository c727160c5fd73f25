/*
 * Lays out the release notes dialog at fixed coordinates: a read-only text box above a button that
 * closes it.
 */
#include "ui/ReleaseNotes.h"

#include <QPushButton>
#include <QTextEdit>

namespace vx {

TfrmReleaseNotes::TfrmReleaseNotes(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmReleaseNotes");
    setWindowTitle("Release notes");
    setFixedSize(520, 420);
    // The dialog is the parent of both widgets and deletes them with itself.
    meRelNotes = new QTextEdit(this);
    meRelNotes->setReadOnly(true);
    meRelNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meRelNotes->setGeometry(8, 8, 504, 370);
    Button1 = new QPushButton("&Close", this);
    Button1->setGeometry(432, 386, 80, 26);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace vx
