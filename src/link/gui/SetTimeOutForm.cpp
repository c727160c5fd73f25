/*
 * Edits two stored settings: the flag in bit 0 of ComOptions and the time-out multiplier. FormShow
 * loads the flag at each show, chkWlanModeClick carries the check box state to FWlanMode and the
 * entry, and Save writes the settings back. Exceptions from loading and saving are caught here and
 * shown as errors, so they do not leave a Qt event handler.
 */
#include "link/gui/SetTimeOutForm.h"

#include "link/gui/ModalResult.h"
#include "platform/Errors.h"
#include "platform/qt/GuardedApplication.h"
#include "platform/qt/SettingsStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

TfrmSetTimeOut* frmSetTimeOut = nullptr;

namespace {

// The stored "ComOptions"; a value that is missing or no integer fails as the store's read.
int ReadComOptions(const TSettingsStore& store)
{
    int options = 0;
    if (store.ReadInt(TfrmSetTimeOut::ComOptionsName, options) != TReadStatus::Ok)
        throw Exception(std::string("Failed to get data for '") + TfrmSetTimeOut::ComOptionsName + "'");
    return options;
}

} // namespace

TfrmSetTimeOut::TfrmSetTimeOut(QWidget* mainForm)
    : QDialog(mainForm, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Timeout settings"));
    setFixedSize(ClientWidth, ClientHeight);

    chkWlanMode = new QCheckBox(QStringLiteral("WLAN Mode"), this);
    chkWlanMode->setGeometry(24, 20, 160, 20);
    edTimeOut = new QLineEdit(QStringLiteral("1"), this);
    edTimeOut->setGeometry(24, 60, 49, 22);
    edTimeOut->setMaxLength(3);
    lblUnit = new QLabel(QStringLiteral("[x200 ms]"), this);
    lblUnit->setGeometry(82, 64, 100, 16);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setGeometry(16, 124, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(112, 124, 75, 25);

    connect(chkWlanMode, &QCheckBox::toggled, this, [this] { chkWlanModeClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        btnOkClick();
        done(mrOk);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // A new check box emits no toggled signal, so the entry and FWlanMode are brought in line by
    // hand.
    chkWlanModeClick();
    if (frmSetTimeOut == nullptr)
        frmSetTimeOut = this;
}

void TfrmSetTimeOut::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmSetTimeOut::FormShow()
{
    try {
        TSettingsStore store(KeyPath);
        chkWlanMode->setChecked((ReadComOptions(store) & UseTimeoutMultiplier) != 0);
    } catch (...) {
        TGuardedApplication::ShowError(DescribeCurrentException());
    }
    // setChecked signals only a change, and a failed read skips it; this call keeps the entry and
    // flag matched to the box in both cases.
    chkWlanModeClick();
}

void TfrmSetTimeOut::chkWlanModeClick()
{
    const bool checked = chkWlanMode->isChecked();
    // An atomic copy, because other threads must not query the widget itself.
    FWlanMode = checked;
    edTimeOut->setEnabled(checked);
    lblUnit->setEnabled(checked);
}

int TfrmSetTimeOut::MultiplierFromText(const std::string& text)
{
    bool ok = false;
    // Blanks around the number are allowed: " 5 " gives 5, while "0", "abc" and "1000" give 1.
    const int n = QString::fromStdString(text).trimmed().toInt(&ok);
    // 0, text and any factor the port would not take are stored as 1.
    if (!ok || n < MinMultiplier || n > MaxMultiplier)
        return MinMultiplier;
    return n;
}

void TfrmSetTimeOut::Save()
{
    TSettingsStore store(KeyPath);
    if (chkWlanMode->isChecked()) {
        store.WriteInt(MultiplierName, MultiplierFromText(edTimeOut->text().toStdString()));
        // Reads the options afresh and changes only bit 0, so the other bits survive: 6 becomes 7.
        store.WriteInt(ComOptionsName, ReadComOptions(store) | UseTimeoutMultiplier);
    } else {
        edTimeOut->setText(QStringLiteral("1"));
        // Clears bit 0 alone, so 7 becomes 6. The stored multiplier is left as it is.
        store.WriteInt(ComOptionsName, ReadComOptions(store) & ~UseTimeoutMultiplier);
    }
    store.Flush();
}

void TfrmSetTimeOut::btnOkClick()
{
    try {
        Save();
    } catch (...) {
        TGuardedApplication::ShowError(DescribeCurrentException());
    }
}

} // namespace vx
