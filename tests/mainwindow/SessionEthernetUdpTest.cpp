// Ethernet: the switch to the IP entry, typing an address, Enter, No to the address book
// question, and the connect to the simulated motor over UDP.
#include "SessionKit.h"
#include "SimPresets.h"
#include "WaitUntil.h"
#include "mainwindow/dialogs/IpAddressBook.h"
#include "mainwindow/dialogs/MotorIPzup.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>

using namespace vxtest;

namespace {

// Works the window's IP entry from the choice of port item 0 to the connect, with ComboBoxEx1 as
// the place where addresses and names are typed. Port item 0 has to be chosen before the entry is
// used. Text then arrives either through Type, which calls the key-up handler directly, or as key
// events sent to the combo. The key-up handler keeps FIpEntryInvalid current, and Return hands the
// entry on to the link. Boxes and Modal hold the answers to questions and dialogs, so they are set
// before the key that raises them.
class EthernetTest : public TSessionFixture {
protected:
    // The character goes into the line edit before the key-up call, because a key-up follows the
    // change of text and the handler judges the entry as it then stands.
    void Type(const std::string& text)
    {
        for (char c : text) {
            QLineEdit* edit = Window->ComboBoxEx1->lineEdit();
            edit->insert(QString(QChar(c)));
            // Qt's letter key codes are the upper-case ASCII codes, so 'm' (109) becomes 77, which
            // is Qt::Key_M. Digits need no change: '1' is 49 in both.
            const int key = c == '.' ? Qt::Key_Period : c == ' ' ? Qt::Key_Space : (c >= 'a' ? c - 32 : c);
            Window->ComboBoxEx1KeyUp(key);
        }
    }
};

} // namespace

TEST_F(EthernetTest, AnEnteredAddressConnectsOverUdp)
{
    auto line = vxsim::TSimLine::OnUdp();
    vxsim::ApplyPreset(*line->Motor(), 0);
    // Register 154 supplies the serial number awaited further down, which tells that this
    // simulated motor answered.
    line->Motor()->SetRegister(154, 4711);
    SilentOn(1);
    Start();
    Window->ComPortItems()[0]->trigger();
    EXPECT_TRUE(Window->ComboBoxEx1->isVisibleTo(Window.get()));
    EXPECT_FALSE(Window->cbBaudrate->isVisibleTo(Window.get()));
    // Choosing the Ethernet item changes the controls but leaves the COM port choice alone: index
    // 1 and its check mark stay.
    EXPECT_EQ(Window->FComPortIndex, 1);
    EXPECT_TRUE(Window->ComPortItems()[1]->isChecked());
    // Type inserts at the cursor, so text left in the entry would become part of the address.
    Window->ComboBoxEx1->setEditText("");
    Type("127.0.0.2");
    EXPECT_FALSE(Window->FIpEntryInvalid);
    // The question is asked inside the key-up call, so the answer must be in place before Return.
    Boxes.Answer = vx::brNo;
    Window->ComboBoxEx1KeyUp(Qt::Key_Return);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Do you want to add the IP to the list and assign a name ?");
    // No keeps the address out of the book, yet the link still gets it as its host.
    EXPECT_TRUE(vx::LoadIpList(vx::IpAddressBookFolder()).empty());
    EXPECT_EQ(Window->Link()->Host(), "127.0.0.2");
    // The connect runs on after the key-up has returned, hence the wait. Asking for the serial
    // number as well makes sure that the identification got past the online flag.
    ASSERT_TRUE(WaitUntil([&] { return Window->FOnline && Window->FSerialNumber == 4711; }, 30000));
    EXPECT_TRUE(Window->Link()->Port().FIpMode);
    // Enter again on the same entry connects no second time.
    Window->ComboBoxEx1KeyUp(Qt::Key_Return);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    // Back to a COM port: the serial controls return.
    Window->ComPortItems()[1]->trigger();
    EXPECT_TRUE(Window->cbBaudrate->isVisibleTo(Window.get()));
    EXPECT_FALSE(Window->ComboBoxEx1->isVisibleTo(Window.get()));
}

TEST_F(EthernetTest, TypingRulesMarkBadEntries)
{
    SilentOn(1);
    Create();
    Window->ComportClick(0);
    struct TCase {
        const char* Text;
        bool Invalid;
    };
    // The first part may not be 0 and a later part may not have a leading zero, as in 10.05. A
    // letter after digits and dots is bad, while a text of letters and a space passes as a name.
    // "1." is an unfinished address and still passes, but a dot with no digit before it does not.
    const TCase cases[] = {
        {"100", false}, {"0", true}, {"10.05", true}, {"10.1.a", true}, {".", true}, {"1.", false}, {"my motor", false},
        {"10.0.0.1", false},
    };
    for (const TCase& c : cases) {
        Window->ComboBoxEx1->setEditText("");
        // The key-up on the emptied entry lets the handler judge the empty text, so that a bad
        // mark from the previous case is not carried into this one.
        Window->ComboBoxEx1KeyUp(Qt::Key_Backspace);
        Type(c.Text);
        // The mark is read after the last character, so what it was halfway through a text is not
        // checked.
        EXPECT_EQ(Window->FIpEntryInvalid, c.Invalid) << c.Text;
    }
}

// Type bypasses the combo's event handling. Here the events pass through it, which shows that a
// key both reaches the text and triggers the entry rules.
TEST_F(EthernetTest, KeysTypedIntoTheFocusedComboReachTheEntryRules)
{
    SilentOn(1);
    Create();
    Window->ComportClick(0);
    Window->ComboBoxEx1->setEditText("");
    // As the keyboard delivers them: to the combo that has the focus, press then release.
    auto typeKey = [&](int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(Window->ComboBoxEx1, &press);
        QApplication::sendEvent(Window->ComboBoxEx1, &release);
    };
    typeKey(Qt::Key_0, "0");
    EXPECT_EQ(Window->ComboBoxEx1->currentText(), "0");
    EXPECT_TRUE(Window->FIpEntryInvalid);
    // Backspace removes the 0 first; otherwise the entry would read "01", a part with a leading
    // zero.
    typeKey(Qt::Key_Backspace, "");
    typeKey(Qt::Key_1, "1");
    EXPECT_FALSE(Window->FIpEntryInvalid);
}

// Ctrl+A over the prompt text, then an address typed: the address replaces the prompt.
TEST_F(EthernetTest, SelectAllAndTypingReplacesTheEntry)
{
    SilentOn(1);
    Create();
    auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent event(type, key, modifiers, text);
        QApplication::sendEvent(Window->ComboBoxEx1, &event);
    };
    struct TCase {
        const char* Name;
        // True when Ctrl comes up before A, which changes what the release of A looks like to the
        // window.
        bool ControlUpFirst;
    };
    for (const TCase& c : {TCase{"A released first", false}, TCase{"Ctrl released first", true}}) {
        SCOPED_TRACE(c.Name);
        Window->ComportClick(0);
        // The prompt as the language library words it (no library is loaded here).
        const QString prompt = "Enter IP address or name";
        Window->ComboBoxEx1->setEditText(prompt);
        send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        // Ctrl+A carries the control character 1 as its text, not a printable letter.
        send(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "\x01");
        // Typing replaces a selection, so the prompt must be selected in full. With a shorter
        // selection its rest would stay around the address.
        ASSERT_EQ(Window->ComboBoxEx1->lineEdit()->selectedText(), prompt);
        if (c.ControlUpFirst) {
            send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
            // With Ctrl already up, the release of A comes as a plain "a" without a modifier. It
            // must not count as a typed letter, or the entry would be taken for a name.
            send(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
        } else {
            send(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, "\x01");
            send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        }
        for (const char ch : std::string("127.0.0.2")) {
            const int key = ch == '.' ? Qt::Key_Period : ch;
            send(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(ch)));
            send(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(ch)));
        }
        EXPECT_EQ(Window->ComboBoxEx1->currentText().toStdString(), "127.0.0.2");
        EXPECT_FALSE(Window->FIpEntryInvalid);
        // Enter takes it as an address.
        EXPECT_TRUE(Window->FIpDigitsTyped);
        EXPECT_FALSE(Window->FIpNameTyped);
    }
}

TEST_F(EthernetTest, ParseIPAddressTakesFourPlainDecimalParts)
{
    struct TCase {
        const char* Text;
        bool Valid;
        std::uint32_t Value;
    };
    const TCase cases[] = {
        {"192.168.1.20", true, 192u | 168u << 8 | 1u << 16 | 20u << 24},
        {"255.255.255.255", true, 0xFFFFFFFFu},
        {"1.0.0.0", true, 1u},
        {"0.1.2.3", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1.2.3.256", false, 0},
        {"-1.2.3.4", false, 0},
        {"1.-2.3.4", false, 0},
        {"1.+2.3.4", false, 0},
        {"1. 2.3.4", false, 0},
        {"1..3.4", false, 0},
        {"", false, 0},
        {"a.b.c.d", false, 0},
    };
    for (const TCase& c : cases) {
        // The start value differs from the expected results, so it shows that a refused text
        // leaves the output untouched.
        std::uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(vx::TfrmVeltrix::ParseIPAddress(c.Text, &value), c.Valid) << c.Text;
        if (c.Valid)
            EXPECT_EQ(value, c.Value) << c.Text;
        else
            EXPECT_EQ(value, 0xDEADBEEF) << c.Text;
    }
}

TEST_F(EthernetTest, TheConnectWaitEndsWhenTheLinkGoesIdle)
{
    SilentOn(1);
    Start();
    Window->ComportClick(0);
    // A name tag whose address was emptied: the open fails and the thread goes idle.
    vx::TMotorIPzup& book = Window->IpBookDialog();
    // The first index is the column, 0 for the address and 1 for the name; the second is the row.
    book.SetCell(0, 0, "");
    book.SetCell(1, 0, "bench");
    Window->ComboBoxEx1->setEditText("bench");
    Window->ApplyIpEntry();
    // The state is read without a wait: ApplyIpEntry must itself have stayed until the link was
    // idle, and must have come back although no connection was made.
    EXPECT_EQ(Window->Link()->FState.load(), vx::csIdle);
    EXPECT_FALSE(Window->Link()->FReopen.load());
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(EthernetTest, TheIpListComesFromTheAddressBook)
{
    // The two files are paired line by line: "Right" is the second name and so belongs to
    // 127.0.0.4. They are written before the window starts, so that the book is there when the
    // list is filled.
    vx::WriteBookLines(vx::IpAddressBookFolder() + "/" + vx::IpAddressFileName, {"127.0.0.3", "127.0.0.4"});
    vx::WriteBookLines(vx::IpAddressBookFolder() + "/" + vx::IpAliasFileName, {"left", "Right"});
    SilentOn(1);
    Start();
    Window->ComportClick(0);
    EXPECT_FALSE(Window->Loaddefault1->isEnabled());
    EXPECT_FALSE(Window->Loadfactorydefault1->isEnabled());
    EXPECT_FALSE(Window->UpdateFirmware1->isEnabled());
    EXPECT_FALSE(Window->Firmwareupdate1->isEnabled());
    QStringList items;
    for (int i = 0; i < Window->ComboBoxEx1->count(); ++i)
        items << Window->ComboBoxEx1->itemText(i);
    // The addresses come first, then the names, both in file order.
    EXPECT_EQ(items, QStringList({"127.0.0.3", "127.0.0.4", "left", "Right"}));

    // A name tag, case ignored, names its address; an address of the book stands for itself.
    EXPECT_EQ(Window->HostOfIpEntry("right"), "127.0.0.4");
    EXPECT_EQ(Window->HostOfIpEntry("127.0.0.3"), "127.0.0.3");
    // An unknown name gives no host at all, rather than being passed on as a host name.
    EXPECT_EQ(Window->HostOfIpEntry("nowhere"), std::nullopt);

    // Yes to the question: the address goes to the top of the book and the user names it.
    Modal.Answers["MotorIPzup"] = [](QDialog& dialog) {
        auto& book = static_cast<vx::TMotorIPzup&>(dialog);
        EXPECT_EQ(book.Cell(0, 0), "127.0.0.9");
        book.SetCell(1, 0, "new");
        book.Button1Click();
        return book.result();
    };
    Boxes.Answer = vx::brYes;
    Window->ComboBoxEx1->setEditText("");
    Type("127.0.0.9");
    Window->ComboBoxEx1KeyUp(Qt::Key_Return);
    EXPECT_EQ(vx::LoadIpList(vx::IpAddressBookFolder()),
              (std::vector<std::string>{"127.0.0.9", "127.0.0.3", "127.0.0.4", "new", "left", "Right"}));
    // Three addresses and three names: the combo was filled again after the book changed.
    EXPECT_EQ(Window->ComboBoxEx1->count(), 6);
    EXPECT_EQ(Window->Link()->Host(), "127.0.0.9");
}

TEST_F(EthernetTest, ChoosingEthernetExpandsACollapsedPanel)
{
    SilentOn(1);
    Start();
    Window->CategoryPanel1Collapse();
    // Choosing a COM port leaves the panel collapsed. The Ethernet item opens it, so that the
    // address entry can be seen.
    Window->ComportClick(1);
    EXPECT_FALSE(Window->cbBaudrate->isVisibleTo(Window.get())) << "nothing shows in the collapsed strip";
    Window->ComportClick(0);
    EXPECT_FALSE(Window->FCommPanelCollapsed);
    EXPECT_TRUE(Window->ComboBoxEx1->isVisibleTo(Window.get()));
}
