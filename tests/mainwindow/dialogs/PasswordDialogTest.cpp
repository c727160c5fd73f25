// The password setup and unlock dialogs by family.
#include "mainwindow/dialogs/PasswordEntry.h"
#include "mainwindow/dialogs/PasswordSetup.h"
#include "ui/DialogPrompts.h"

#include "DialogTyping.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Drives the setup dialog TForm4 and the unlock dialog TForm5 through synthetic key events and
// direct handler calls, without showing them. FFamily is set before FormShow(), which applies the
// limits and help text for that family. Enter() brings the setup to the point where both entries
// are typed; a test then confirms or cancels and checks result() and FPassword. Prompts go to a
// hook that records their text and answers yes.
class PasswordDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFormer = vx::SetPromptHook([this](vx::TPromptKind, const std::string& text, const std::string&) {
            FPrompts.push_back(text);
            return true;
        });
    }
    void TearDown() override { vx::SetPromptHook(FFormer); }
    // Shows the setup for a family with the protection switched on, and enters a and b.
    void Enter(vx::TForm4& d, int family, const QString& first, const QString& second)
    {
        d.FFamily = family;
        // -1 is neither Accepted nor Rejected, so a later result shows that a handler set it and
        // is not left from an earlier round on the same dialog.
        d.setResult(-1);
        d.FormShow();
        d.CheckBox1->setChecked(true);
        // setChecked() emits no clicked signal, so the handler is called by hand.
        d.CheckBox1Click();
        vxtest::TypeText(d.MaskEdit1, first);
        vxtest::TypeKey(d.MaskEdit1, Qt::Key_Return);
        vxtest::TypeText(d.MaskEdit2, second);
    }
    std::vector<std::string> FPrompts;
    vx::TPromptHook FFormer;
};

TEST_F(PasswordDialogTest, SteppersTakeEightLettersOrDigitsMasked)
{
    vx::TForm4 d;
    for (int family : {1, 17}) {
        // Refused characters use up none of the eight places: '9' and 'x' still fit after '!' and
        // '-', and 'Y' is the one too many.
        Enter(d, family, "ab12cd!-9xY", "");
        EXPECT_EQ(d.MaskEdit1->text(), "ab12cd9x") << family;  // '!' and '-' refused, and the ninth character
        EXPECT_EQ(d.MaskEdit1->maxLength(), 8);
        EXPECT_EQ(d.MaskEdit1->width(), 65);
        EXPECT_EQ(d.MaskEdit1->echoMode(), QLineEdit::Password);
    }
    // Family 6 takes symbols and spaces and stops at 24 characters. The text left from the round
    // before must be gone, or it would stand in front.
    Enter(d, 6, "any text with $ymbols, long enough", "");
    EXPECT_EQ(d.MaskEdit1->text(), "any text with $ymbols, l");
    EXPECT_EQ(d.MaskEdit1->width(), 195);
}

TEST_F(PasswordDialogTest, ZeroIsRefusedOnEveryFamilyForItMeansNoProtection)
{
    struct TCase {
        int Family;
        bool Accepted;
    };
    for (const TCase& c : {TCase{1, false}, TCase{17, false}, TCase{0, false}, TCase{6, false}}) {
        vx::TForm4 d;
        FPrompts.clear();
        Enter(d, c.Family, "0", "0");
        d.OkClick();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.Accepted) << c.Family;
        if (!c.Accepted) {
            // A refusal gives one prompt, leaves FPassword empty and clears the entry, so the user
            // starts again.
            EXPECT_EQ(FPrompts, std::vector<std::string>{"A valid password must be entered into\nthe 2 password fields."});
            EXPECT_EQ(d.FPassword, "");
            EXPECT_EQ(d.MaskEdit1->text(), "");
        } else {
            EXPECT_EQ(d.FPassword, "0");
        }
    }
    // Only the exact text "0" is reserved, not the number zero: "00" is a valid password.
    EXPECT_TRUE(vx::IsValidNewPassword("00"));
    EXPECT_FALSE(vx::IsValidNewPassword(""));
}

TEST_F(PasswordDialogTest, TwoDifferentEntriesAreNotAccepted)
{
    vx::TForm4 d;
    Enter(d, 17, "abc123", "abc124");
    // Return in the second field compares the entries without a prompt: a mismatch clears that
    // field alone and Label3 asks for the repetition.
    vxtest::TypeKey(d.MaskEdit2, Qt::Key_Return);
    EXPECT_EQ(d.MaskEdit2->text(), "");
    EXPECT_EQ(d.Label3->text(), "Same password must be repeated");
    vxtest::TypeText(d.MaskEdit2, "abc124");
    d.OkClick();
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The single prompt comes from OkClick(), which also clears both fields on a mismatch.
    EXPECT_EQ(FPrompts.size(), 1u);
    EXPECT_EQ(d.MaskEdit1->text(), "");
    EXPECT_EQ(d.MaskEdit2->text(), "");

    Enter(d, 17, "abc123", "abc123");
    d.OkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.FPassword, "abc123");
}

TEST_F(PasswordDialogTest, ProtectionOffGivesAnEmptyPasswordAndCancelResets)
{
    vx::TForm4 d;
    Enter(d, 17, "abc", "abc");
    // The fields were filled with "abc", but with the box unchecked OK ignores them and accepts an
    // empty password, which stands for no protection.
    d.CheckBox1->setChecked(false);
    d.CheckBox1Click();
    EXPECT_FALSE(d.MaskEdit1->isEnabled());
    EXPECT_EQ(d.width(), 344);
    d.OkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.FPassword, "");

    Enter(d, 17, "abc", "abc");
    // The dialog is 517 wide with protection on and 344 with it off.
    EXPECT_EQ(d.width(), 517);
    d.CancelClick();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_TRUE(d.Label3->isHidden());
}

TEST_F(PasswordDialogTest, HelpTextFollowsTheFamily)
{
    vx::TForm4 d;
    // Index 1 serves family 17, limited to eight characters, and index 0 family 14. The texts must
    // be in place before FormShow(), which copies one into the memo.
    d.FHelpTexts[0] = "long passwords";
    d.FHelpTexts[1] = "eight characters";
    d.FFamily = 17;
    d.FormShow();
    EXPECT_EQ(d.Memo1->toPlainText(), "eight characters");
    d.FFamily = 14;
    d.FormShow();
    EXPECT_EQ(d.Memo1->toPlainText(), "long passwords");
}

TEST_F(PasswordDialogTest, UnlockTakesAnyTextAndEnterConfirms)
{
    struct TCase {
        int Family;
        int MaxLength;
        const char* Typed;
        const char* Password;
    };
    // Unlocking limits the length but not the kind of character: 25 typed characters are cut to 24
    // and 9 to 8, while '-', '!' and '#' are kept even for family 17.
    for (const TCase& c : {TCase{6, 24, "twenty-five characters!!!", "twenty-five characters!!"},
                           TCase{17, 8, "a-b c!d#e", "a-b c!d#"}}) {
        vx::TForm5 d;
        d.FFamily = c.Family;
        d.FormShow();
        EXPECT_EQ(d.Edit1->maxLength(), c.MaxLength);
        EXPECT_EQ(d.Edit1->echoMode(), QLineEdit::Password);
        vxtest::TypeText(d.Edit1, c.Typed);
        // Return alone accepts the dialog and stores the text in FPassword.
        vxtest::TypeKey(d.Edit1, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.Family;
        EXPECT_EQ(d.FPassword, c.Password);
    }
}

} // namespace
