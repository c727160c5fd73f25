/*
 * Asks for one line of text in a modal dialog and hands it back through the caller's string. That
 * string fills the edit at the start and is written only after OK, so a cancelled query leaves it
 * as it was.
 */
#include "filters/FilterIdQuery.h"

#include "ui/ModalRun.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx {

TFilterIdQuery::TFilterIdQuery(const std::string& prompt, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Filter ID");
    auto* layout = new QVBoxLayout(this);
    lblPrompt = new QLabel(QString::fromStdString(prompt), this);
    edValue = new QLineEdit(this);
    edValue->setObjectName("edValue");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(lblPrompt);
    layout->addWidget(edValue);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool FilterIdInputQuery(QWidget* parent, const std::string& prompt, std::string& value)
{
    TFilterIdQuery query(prompt, parent);
    query.edValue->setText(QString::fromStdString(value));
    // Escape and the frame's close button also reject a QDialog, so they count as Cancel here.
    if (RunModal(query) != QDialog::Accepted)
        return false;
    value = query.edValue->text().toStdString();
    return true;
}

} // namespace vx
