// The Ethernet page's handlers: the word selectors' advice, five or eight words, the address
// fields' exit tests and the page's buttons.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/PlcAssistance.h"
#include "modules/AddressField.h"
#include "modules/CyclicRegisters.h"
#include "modules/CyclicZupHelp.h"
#include "platform/Errors.h"
#include "platform/qt/GuardedApplication.h"
#include "ui/ModalRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace vx {
namespace {

// Runs an action when its field loses the focus.
class TFocusOutFilter : public QObject {
public:
    TFocusOutFilter(QObject* parent, std::function<void()> action) : QObject(parent), FAction(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            FAction();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FAction;
};

int FieldWidth(const QLineEdit* field) { return field->maxLength(); }

// Runs a handler from a signal or filter: its error goes to the standard error box here, so
// that it never unwinds through Qt's own frames.
void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        TGuardedApplication::ShowError(DescribeCurrentException());
    }
}

} // namespace

void TModulePages::SetFieldText(QLineEdit* field, const std::string& text)
{
    const int width = FieldWidth(field);
    const std::string laidOut = width == 15 ? AddressFieldText(text) : NumberFieldText(text, width);
    if (field->text().toStdString() != laidOut)
        field->setText(QString::fromStdString(laidOut));
}

void TModulePages::WireEthernetPage()
{
    for (std::size_t i = 0; i < 8; ++i) {
        const int k = static_cast<int>(i) + 1;
        for (auto [combo, read] : {std::pair{FWindow.CyclicInput[i], true}, std::pair{FWindow.CyclicOutput[i], false}}) {
            // The user's choices and typing only; the fills of the lists give no advice.
            auto change = [this, read, k] { Guarded([&] { CyclicWordChange(read, k); }); };
            QObject::connect(combo, &QComboBox::activated, combo, change);
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, change);
        }
    }
    // Whatever puts a text into a field, it shows in the field's layout; the user's typing is
    // laid out when the field is left.
    for (QLineEdit* field : {EIPAddr, EIPSubMask, EIPDefGate, edEthStatAlias, edEthPollDiv, edMbTcpTimeOut})
        QObject::connect(field, &QLineEdit::textChanged, field, [field] {
            if (!field->hasFocus())
                SetFieldText(field, field->text().toStdString());
        });
    EIPAddr->installEventFilter(new TFocusOutFilter(EIPAddr, [this] { Guarded([this] { EIPAddrExit(); }); }));
    EIPSubMask->installEventFilter(
        new TFocusOutFilter(EIPSubMask, [this] { Guarded([this] { EIPSubMaskExit(); }); }));
    EIPDefGate->installEventFilter(
        new TFocusOutFilter(EIPDefGate, [this] { Guarded([this] { EIPDefGateExit(); }); }));
    for (QLineEdit* field : {edEthStatAlias, edEthPollDiv, edMbTcpTimeOut})
        field->installEventFilter(
            new TFocusOutFilter(field, [field] { SetFieldText(field, field->text().toStdString()); }));
    QObject::connect(cbEnableExtendedIO, &QCheckBox::clicked, cbEnableExtendedIO, [this] { cbEnableExtendedIOClick(); });
    QObject::connect(btCyclicHelp, &QPushButton::clicked, btCyclicHelp, [this] { btCyclicHelpClick(); });
    QObject::connect(Button8, &QPushButton::clicked, Button8, [this] { Button8Click(); });
    QObject::connect(Button3, &QPushButton::clicked, Button3, [this] { Button3Click(); });
    QObject::connect(Button5, &QPushButton::clicked, Button5, [this] { Guarded([this] { Button5Click(); }); });
}

void TModulePages::EnableCyclicWords(bool enable, bool eightWords)
{
    for (std::size_t i = 0; i < 8; ++i) {
        const bool on = i < 5 ? enable : enable && eightWords;
        FWindow.CyclicInput[i]->setEnabled(on);
        FWindow.CyclicOutput[i]->setEnabled(on);
    }
}

void TModulePages::cbEnableExtendedIOClick() { EnableCyclicWords(true, cbEnableExtendedIO->isChecked()); }

void TModulePages::CyclicWordChange(bool readWords, int k)
{
    if (k < 1 || k > 8)
        return;
    const auto& combos = readWords ? FWindow.CyclicInput : FWindow.CyclicOutput;
    std::array<int, 8> words{};
    // The word and its neighbours; a text without a number stops here with the conversion error.
    for (int n = std::max(1, k - 1); n <= std::min(8, k + 1); ++n)
        words[static_cast<std::size_t>(n - 1)] =
            CyclicWordValue(combos[static_cast<std::size_t>(n - 1)]->currentText().toStdString());
    for (const std::string& advice : CyclicWordAdvice(words, k, readWords))
        FBoxes.Show(advice, "", TBoxIcon::None, TBoxButtons::Ok);
}

void TModulePages::AddressExit(QLineEdit* field, TAddressField kind)
{
    SetFieldText(field, field->text().toStdString());
    const TAddressExit exit = AddressFieldExit(field->text().toStdString(), kind, FWindow.FModuleType == 54);
    if (exit.Reset)
        field->setText(ZeroAddressText);
    if (!exit.Error.empty())
        throw Exception(exit.Error);
}

void TModulePages::EIPAddrExit() { AddressExit(EIPAddr, TAddressField::IpAddress); }
void TModulePages::EIPSubMaskExit() { AddressExit(EIPSubMask, TAddressField::SubnetMask); }
void TModulePages::EIPDefGateExit() { AddressExit(EIPDefGate, TAddressField::DefaultGateway); }

void TModulePages::btCyclicHelpClick() { RunModal(*frmCyclicZupHelp); }
void TModulePages::Button8Click() { RunModal(*FPlcAssistance); }
void TModulePages::Button3Click() { meEtherNetIPDB->clear(); }

} // namespace vx
