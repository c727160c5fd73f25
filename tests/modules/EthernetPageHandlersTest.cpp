// The Ethernet page's handlers on a main window: the word selectors' advice boxes, five or
// eight words, the address fields' exit tests, the help window and the page's buttons.
#include "PagesFixture.h"
#include "SessionKit.h"

#include "ErrorBoxRecorder.h"
#include "mainwindow/dialogs/PlcAssistance.h"
#include "modules/CyclicZupHelp.h"
#include "platform/Errors.h"
#include "ui/ModalRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

using namespace vxtest;

namespace {

// Runs the page's handlers against real widgets of the main window: a test puts a selection or
// text in place, triggers the handler by a signal, a click, an event or a direct call, and then
// reads the widgets and the recorded boxes. Direct calls let a conversion error reach the test as
// an exception; the same error raised during event delivery ends in the error box instead, so both
// ways are tested.
class EthernetPageHandlers : public TPagesFixture {
protected:
    EthernetPageHandlers()
    {
        Switch(0);
        const vx::TEthernetBlock block{};
        // Module 52 with an all-zero block is reported before a test starts; Choose and Set rely
        // on the word lists holding their registers by then.
        Info(RecordOf(52), &block);
        // Drops whatever the setup itself raised, so that a test sees its own boxes alone.
        Boxes.Shown.clear();
    }
    // Selects the item of a register in word k as the user does.
    void Choose(bool read, int k, int reg)
    {
        // k counts from 1, as in the handlers and the box texts, while the arrays count from 0.
        QComboBox* combo = (read ? Window->CyclicInput : Window->CyclicOutput)[static_cast<std::size_t>(k - 1)];
        const int index = read ? Pages->CyclicInputIndex(reg) : Pages->CyclicOutputIndex(reg);
        // A failed assertion leaves this helper but not the calling test, which then goes on with
        // the old selection.
        ASSERT_GE(index, 0) << reg;
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so
        // the signal is sent by hand to run the handler.
        emit combo->activated(index);
    }
    // Prepares a neighbouring word without the activated signal, so no advice is asked for. The
    // index is not checked here: a register missing from the list would clear the selection.
    void Set(bool read, int k, int reg)
    {
        QComboBox* combo = (read ? Window->CyclicInput : Window->CyclicOutput)[static_cast<std::size_t>(k - 1)];
        combo->setCurrentIndex(read ? Pages->CyclicInputIndex(reg) : Pages->CyclicOutputIndex(reg));
    }
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const TBoxCall& box : Boxes.Shown)
            texts.push_back(box.Text);
        // Emptied on reading, so the next comparison covers just the boxes raised since this one.
        Boxes.Shown.clear();
        return texts;
    }
};

TEST_F(EthernetPageHandlers, AdviceBoxesOfTheWordSelectors)
{
    Set(true, 2, 0);
    Set(true, 4, 0);
    // Both neighbours of word 3 are at 0 when it takes a module register. The comparison fixes the
    // order as well: the advice on the following word comes before the one on the preceding word.
    Choose(true, 3, 458752);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "Please make sure that input word 4 is a module register or set to 'no selection'.",
                              "Input word 2 is not allowed to be set to 'No selection'"}));
    Set(false, 2, 458752);
    // Word 1 goes to 0 while word 2 still holds a register, which is the situation the advice
    // about following words describes.
    Choose(false, 1, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Please observe that output words following a '0 - No selection' will not be read from the motor."});
    Set(false, 7, 0);
    // Word 8 is the last one, so the advice concerns the word itself and its predecessor, with no
    // following word to look at.
    Choose(false, 8, 35);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please select a module register or '0 - no selection'.",
                                                    "Output word 7 is not allowed to be set to 'No selection'"}));
    // Advice never changes a selection; filling the lists gives none.
    EXPECT_EQ(Window->CyclicOutput[7]->currentText(), "35 - Error status");
    // Another family and another module report fill the lists again. The last BoxTexts call
    // emptied the record, so a box found here would come from that filling.
    Switch(6);
    Info(RecordOf(53));
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(EthernetPageHandlers, TypedTextWithoutANumberIsTheConversionError)
{
    QComboBox* word3 = Window->CyclicInput[2];
    word3->setEditText("Error status");
    // The handler reads the number from the word's text, and this one does not begin with a
    // number. The direct call lets the exception through to the test.
    EXPECT_THROW(Pages->CyclicWordChange(true, 3), vx::Exception);
    // A neighbour's empty text (a register the list does not hold) as well.
    word3->setCurrentIndex(Pages->CyclicInputIndex(458752));
    Window->CyclicInput[1]->setCurrentIndex(-1);
    EXPECT_THROW(Pages->CyclicWordChange(true, 3), vx::Exception);
    EXPECT_TRUE(Boxes.Shown.empty());
    // The failed call must leave the word's own selection as it was.
    EXPECT_EQ(word3->currentIndex(), Pages->CyclicInputIndex(458752));
    // Through the application the error reaches the standard error box.
    TErrorBoxRecorder errors;
    Window->CyclicInput[1]->setEditText("abc");
    // A key sent to the line edit takes the path of real typing, so the handler runs inside the
    // application's event delivery and its exception becomes a box. The recorder already runs when
    // "abc" is set, so the count of one covers both steps.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(Window->CyclicInput[1]->lineEdit(), &key);
    EXPECT_EQ(errors.Texts().size(), 1);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(EthernetPageHandlers, EightWordsOrFive)
{
    Pages->cbEnableExtendedIO->setChecked(false);
    // setChecked emits no clicked signal, hence the direct call. The click further down toggles
    // the box and runs the handler by itself.
    Pages->cbEnableExtendedIOClick();
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(Window->CyclicInput[k]->isEnabled(), k < 5) << k;
        EXPECT_EQ(Window->CyclicOutput[k]->isEnabled(), k < 5) << k;
    }
    Pages->cbEnableExtendedIO->click();
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_TRUE(Window->CyclicInput[k]->isEnabled() && Window->CyclicOutput[k]->isEnabled()) << k;
    // With false as the first argument all eight words are locked, even though the second is true.
    Pages->EnableCyclicWords(false, true);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_FALSE(Window->CyclicInput[k]->isEnabled() || Window->CyclicOutput[k]->isEnabled()) << k;
}

TEST_F(EthernetPageHandlers, AddressFieldsOnLeaving)
{
    struct TCase {
        int Module;
        // A pointer to member lets one table serve the three address fields; it is bound to the
        // page object in the loop.
        QLineEdit* vx::TModulePages::*Field;
        const char* Typed;
        const char* After;
        const char* Error;  // empty: none
    };
    // An out-of-range group sets the field to zeros and raises the error. The last group's limit
    // of 239 shows with module 54, while module 52 takes 240. An empty group differs by field: the
    // subnet mask raises the conversion error and keeps its text, the address accepts it without
    // one.
    const TCase cases[] = {
        {54, &vx::TModulePages::EIPAddr, "192.168.1.240", "000.000.000.000",
         "Not a valid IP address. range: [0-255]:[0-255]:[0-255]:[1-239]"},
        {52, &vx::TModulePages::EIPAddr, "192.168.1.240", "192.168.  1.240", ""},
        {52, &vx::TModulePages::EIPSubMask, "255.256.0.0", "000.000.000.000", "Not a valid IP address."},
        {52, &vx::TModulePages::EIPSubMask, "255..255.0", "255.   .255.  0", "'' is not a valid integer value"},
        {52, &vx::TModulePages::EIPDefGate, "300.1.1.1", "000.000.000.000", "Not a valid IP address."},
        {52, &vx::TModulePages::EIPAddr, "10..0.1", " 10.   .  0.  1", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        Window->FModuleType = c.Module;
        QLineEdit* field = Pages.get()->*c.Field;
        field->setText(c.Typed);
        std::string error;
        try {
            if (field == Pages->EIPAddr)
                Pages->EIPAddrExit();
            else if (field == Pages->EIPSubMask)
                Pages->EIPSubMaskExit();
            else
                Pages->EIPDefGateExit();
        } catch (const vx::Exception& e) {
            // Kept instead of failing at once, because the field's text has to be checked after an
            // error too.
            error = e.what();
        }
        EXPECT_EQ(field->text(), c.After);
        EXPECT_EQ(error, c.Error);
    }
    // Leaving the field runs the test; its error reaches the standard error box.
    TErrorBoxRecorder errors;
    Pages->EIPSubMask->setText("255.256.0.0");
    // The focus event is made by hand, so the field need not have the real focus. sendEvent
    // returns after the handler has run, and the text can be checked directly.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(Pages->EIPSubMask, &out);
    EXPECT_EQ(Pages->EIPSubMask->text(), "000.000.000.000");
    ASSERT_EQ(errors.Texts().size(), 1);
    EXPECT_TRUE(errors.Texts()[0].contains("Not a valid IP address.")) << errors.Texts()[0].toStdString();
}

TEST_F(EthernetPageHandlers, FieldsShowAnyTextInTheirLayout)
{
    Pages->EIPAddr->setText("192.168.0.10");
    EXPECT_EQ(Pages->EIPAddr->text(), "192.168.  0. 10");
    Pages->edEthStatAlias->setText("12");
    // Short text is padded on the left to the width of the field: five places here, three for the
    // poll divider and for each address group.
    EXPECT_EQ(Pages->edEthStatAlias->text(), "   12");
    Pages->edEthPollDiv->setText("5");
    EXPECT_EQ(Pages->edEthPollDiv->text(), "  5");
}

TEST_F(EthernetPageHandlers, HelpWindowAssistanceAndLog)
{
    // Answers modal dialogs by their object name, so that a click on a button that opens one
    // returns instead of waiting for a user.
    TModalAnswers modal;
    vx::TfrmCyclicZupHelp& help = *Pages->frmCyclicZupHelp;
    EXPECT_EQ(help.windowTitle(), "Setting up the Cyclic I/O in the Ethernet module");
    EXPECT_EQ(help.size(), QSize(806, 1032));
    EXPECT_EQ(help.ScrollBar1->minimum(), 0);
    EXPECT_EQ(help.ScrollBar1->maximum(), 200);
    EXPECT_NE(help.Memo3->toPlainText().indexOf("0x800000E1"), -1);
    QWidget* memo = help.Memo1;
    const int top = memo->y();
    help.ScrollBar1->setValue(10);
    EXPECT_EQ(memo->y(), top - 40);
    help.ScrollBar1->setValue(4);
    // One scroll step moves the memo by 4 pixels, counted from its starting position and not from
    // the last one: after 10 and then 4 it stands 16 above the start, not 56.
    EXPECT_EQ(memo->y(), top - 16);
    modal.Answers["frmCyclicZupHelp"] = [](QDialog&) { return 0; };
    Pages->btCyclicHelp->click();
    // The position stays between showings.
    EXPECT_EQ(help.ScrollBar1->value(), 4);
    EXPECT_EQ(memo->y(), top - 16);

    modal.Answers["frmPLCAssistance"] = [](QDialog&) { return 0; };
    Pages->Button8->click();
    Pages->meEtherNetIPDB->appendPlainText("a line");
    Pages->Button3->click();
    EXPECT_TRUE(Pages->meEtherNetIPDB->toPlainText().isEmpty());
    // The log button was clicked as well, so a count of two also shows that clearing the log opens
    // no dialog.
    ASSERT_EQ(modal.Shown.size(), 2u);
    EXPECT_EQ(modal.Shown[0], "frmCyclicZupHelp");
    EXPECT_EQ(modal.Shown[1], Pages->FPlcAssistance->objectName().toStdString());
}

} // namespace
