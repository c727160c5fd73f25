/*
 * Builds a main window for a test, with simulated or silent lines on its ports, recorded message
 * boxes and modal dialogs answered by functions. Ports are mapped and settings seeded first, then
 * Create makes the window, StartUp begins its session and WaitOnline waits for the motor. The
 * lines, mappings and boxes belong to the fixture and outlast the window, which Close takes down
 * first. The free functions fill in password answers and compare the window's controls with a
 * motor's registers.
 */
#include "SessionKit.h"

#include "SimModules.h"
#include "SimPresets.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "mainwindow/dialogs/PasswordSetup.h"
#include "params/ParamControlInfo.h"
#include "tables/FamilyTables.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlInfo.h"
#include "ui/MsgDial.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace vxtest {

TModalAnswers::TModalAnswers()
{
    // The hook captures this, so it must not stay installed after the object is gone: the
    // destructor puts the former one back. Nested objects therefore have to end in the reverse
    // order of their making.
    FFormer = vx::SetModalHook([this](QDialog& dialog) {
        const std::string name = dialog.objectName().toStdString();
        // Recorded before the answer runs, so a dialog opened from within an answer is listed
        // after the one that opened it.
        Shown.push_back(name);
        if (auto* msg = qobject_cast<vx::TForm2*>(&dialog))
            MsgDialTexts.push_back(msg->Label1->text().toStdString());
        // A dialog without an answer gets 0, the value of QDialog::Rejected, and still appears in
        // Shown.
        const auto answer = Answers.find(name);
        return answer != Answers.end() ? answer->second(dialog) : 0;
    });
}

TModalAnswers::~TModalAnswers()
{
    vx::SetModalHook(std::move(FFormer));
}

std::int32_t Masked(std::int32_t value, std::uint32_t mask)
{
    // The AND is done on unsigned values, so a negative number is treated as its bit pattern: -2
    // under 0xFF gives 254.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & mask);
}

TSessionFixture::TSessionFixture() = default;

TSessionFixture::~TSessionFixture()
{
    Close();
}

std::unique_ptr<vx::TSettingsStore> TSessionFixture::Settings() const
{
    return std::make_unique<vx::TSettingsStore>("Software\\Halvex\\Veltrix");
}

void TSessionFixture::MapCom(int n, const std::string& path)
{
    // Kept in Mappings beyond Close, so a second window in the same test finds the port again.
    Mappings.push_back(std::make_unique<TScopedEnv>("VELTRIX_COM" + std::to_string(n), path));
}

namespace {

// As vxsim builds it: a big servo takes programs by the eZek commands its hardware version
// promises, so the window's upload after the connect finds the motor's (empty) program.
void SessionKitPreset(vxsim::TSimMotor& motor, int family)
{
    vxsim::ApplyPreset(motor, family);
    if (vxsim::BigServoPreset(family))
        vxsim::TSimProgramModule::Install(motor, family);
}

} // namespace

vxsim::TSimLine& TSessionFixture::MotorOn(int n, int family)
{
    // Lines holds pointers, so the reference returned here stays valid when further lines are
    // added.
    Lines.push_back(vxsim::TSimLine::OnPty());
    vxsim::TSimLine& line = *Lines.back();
    SessionKitPreset(*line.Motor(), family);
    MapCom(n, line.SlavePath());
    return line;
}

void TSessionFixture::SilentOn(int n)
{
    Silent.push_back(std::make_unique<vxsim::TPtyPair>());
    MapCom(n, Silent.back()->SlavePath());
}

vxsim::TSimLine& TSessionFixture::MotorOnUdp(int family)
{
    Lines.push_back(vxsim::TSimLine::OnUdp());
    SessionKitPreset(*Lines.back()->Motor(), family);
    return *Lines.back();
}

void TSessionFixture::EnterIpAddress(const std::string& address)
{
    Window->ComPortItems()[0]->trigger();
    // The box is emptied first because the characters are inserted one by one into what it holds.
    Window->ComboBoxEx1->setEditText("");
    for (char c : address) {
        Window->ComboBoxEx1->lineEdit()->insert(QString(QChar(c)));
        // The character goes in before its key-up, as in real typing. Digits need no translation:
        // '1' is 0x31, and so is Qt::Key_1.
        Window->ComboBoxEx1KeyUp(c == '.' ? static_cast<int>(Qt::Key_Period) : c);
    }
    const int former = Boxes.Answer;
    // The No holds for the Enter key alone; the test's own answer for boxes is put back
    // afterwards.
    Boxes.Answer = vx::brNo;
    Window->ComboBoxEx1KeyUp(Qt::Key_Return);
    Boxes.Answer = former;
}

void TSessionFixture::Seed(const std::string& name, int value)
{
    auto store = Settings();
    store->WriteInt(name, value);
    // Written out at once, so a window created after this call finds the value.
    store->Flush();
}

void TSessionFixture::Create()
{
    Window = std::make_unique<vx::TfrmVeltrix>(vx::TfrmVeltrix::TSessionOptions{});
    Window->resize(1100, 800);
    Window->SetFamilyTables([this](int family) -> const vx::ParamListDirectory* {
        // The program's own table wins; an entry in Tables counts only for a family that has none.
        if (const vx::ParamListDirectory* real = vx::FamilyParamLists(family))
            return real;
        const auto table = Tables.find(family);
        if (table == Tables.end())
            return nullptr;
        // Map nodes do not move, so the pointer handed out stays good after the return. The entry
        // is filled anew at each lookup, so a later test with another table for the family does
        // not get the old one.
        static std::map<int, vx::ParamListDirectory> directories;
        directories[family] = table->second.Directory();
        return &directories[family];
    });
    vx::TSessionPeers peers;
    peers.Boxes = &Boxes;
    // RealForms is read only here, so it must be set before Create. The forms need the window's
    // registry and so come after the window.
    if (RealForms) {
        Programming = std::make_unique<vx::TProgrammingForms>(Boxes, *Window->Registry());
        peers.ProgramEditor = &Programming->Editor();
        Window->SetDialogTexts([this](vx::TLanguageTargets& targets) { Programming->RegisterTexts(targets); });
    }
    Window->SetPeers(peers);
    Window->SetOtherMessageHandler([this](vx::TMessage& message) {
        vx::TMessage copy;
        copy.Code = message.Code;
        copy.WParam = message.WParam;
        copy.LParam = message.LParam;
        copy.Payload = message.TakePayload();
        OtherMessages.push_back(std::move(copy));
    });
}

void TSessionFixture::Start(const std::string& fileName)
{
    Create();
    Window->StartUp(fileName);
}

void TSessionFixture::CreateWithEditor(vx::IProgramEditor& editor)
{
    Create();
    // A fresh set of peers takes the place of the one from Create, so the boxes have to be named
    // again.
    vx::TSessionPeers peers;
    peers.Boxes = &Boxes;
    peers.ProgramEditor = &editor;
    Window->SetPeers(peers);
}

std::set<int> TSessionFixture::SeedEditRegisters(vxsim::TSimMotor& motor, const std::set<int>& special)
{
    std::set<int> seeded;
    for (int i = 0; i < Window->ControlCount(); ++i) {
        const int reg = Window->Control(i)->Register();
        if (reg < 3 || reg > 255 || special.count(reg))
            continue;
        bool onlyEdits = true;
        // One control of another kind on the register is enough to leave it out.
        for (const vx::CParamControl* control : Window->RegisterControls(reg))
            onlyEdits = onlyEdits && dynamic_cast<const vx::CParamControlEdit*>(control) != nullptr;
        if (!onlyEdits)
            continue;
        motor.SetRegister(reg, 100 + reg);
        seeded.insert(reg);
    }
    return seeded;
}

std::vector<std::string> TSessionFixture::ControlsNotShowing(const vxsim::TSimMotor& motor) const
{
    return ControlsOffTheMotorValues(*Window, motor, 2, false);
}

void TSessionFixture::Close()
{
    // The window goes first, since its peers and its text callback point into Programming. Calling
    // Close again does no harm to the empty pointers.
    Window.reset();
    Programming.reset();
    Drain();
}

bool TSessionFixture::WaitOnline(int timeoutMs)
{
    return WaitUntil([this] { return Window->FOnline; }, timeoutMs);
}

void AnswerPasswordSetupWith(TModalAnswers& modal, const std::string& password)
{
    // The password is captured by value, because the answer runs later, when the dialog opens.
    modal.Answers["Form4"] = [password](QDialog& dialog) {
        auto& setup = static_cast<vx::TForm4&>(dialog);
        setup.CheckBox1->setChecked(true);
        setup.MaskEdit1->setText(QString::fromStdString(password));
        setup.MaskEdit2->setText(QString::fromStdString(password));
        setup.OkClick();
        // The dialog's own result is passed on, so a refusal by OkClick is not hidden.
        return setup.result();
    };
}

void AnswerUnlockWithPassword(TModalAnswers& modal, const std::string& password)
{
    modal.Answers["Form5"] = [password](QDialog& dialog) {
        auto& entry = static_cast<vx::TForm5&>(dialog);
        entry.Edit1->setText(QString::fromStdString(password));
        entry.OkClick();
        return entry.result();
    };
}

std::vector<std::string> ControlsOffTheMotorValues(const vx::TfrmVeltrix& window, const vxsim::TSimMotor& motor,
                                                   int firstRegister, bool withInfo)
{
    std::vector<std::string> wrong;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const vx::CParamControl* control = window.Control(i);
        const int reg = control->Register();
        if (reg < firstRegister || reg > 255 || (!withInfo && dynamic_cast<const vx::CParamControlInfo*>(control)))
            continue;
        // A control missing from its register's list is not bound to it and is not compared.
        const auto& bound = window.RegisterControls(reg);
        if (std::find(bound.begin(), bound.end(), control) == bound.end())
            continue;
        // Controls can share a register, each with its own mask, and the bits are compared
        // unshifted: 0x0123 under 0xFF00 expects 256.
        const std::int32_t expected = Masked(motor.Register(reg), control->Mask());
        if (control->GetValue() != expected)
            wrong.push_back(control->Caption() + " (" + std::to_string(reg) + "): " + std::to_string(control->GetValue()) +
                            " != " + std::to_string(expected));
    }
    return wrong;
}

std::shared_ptr<vxsim::TSimModule> FitBigServoOptions(vxsim::TSimMotor& motor, int family, int module, bool absEncoder)
{
    std::shared_ptr<vxsim::TSimModule> fitted;
    if (module != 0)
        fitted = vxsim::TSimModule::Fit(motor, module, family);
    // Only bit 31 is added and the others stay: 0x00000003 becomes 0x80000003, a negative number
    // in the signed register.
    if (absEncoder)
        motor.SetRegister(105, static_cast<std::int32_t>(static_cast<std::uint32_t>(motor.Register(105)) | 0x80000000u));
    return fitted;
}

} // namespace vxtest
