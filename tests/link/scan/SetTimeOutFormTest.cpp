// The time-out settings dialog against the settings store, and the bound of the port's factor.
#include "ErrorBoxRecorder.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include "link/SerCom.h"
#include "link/gui/ModalResult.h"
#include "link/gui/SetTimeOutForm.h"
#include "platform/qt/SettingsStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

using vx::TfrmSetTimeOut;

namespace {

class SetTimeOutFormTest : public ::testing::Test {
protected:
    // Missing values are nullopt.
    void Store(std::optional<int> options, std::optional<int> multiplier)
    {
        // Both values are deleted first, so nullopt leaves a value missing even when an earlier
        // round had stored one.
        vx::TSettingsStore store(TfrmSetTimeOut::KeyPath);
        store.DeleteValue(TfrmSetTimeOut::ComOptionsName);
        store.DeleteValue(TfrmSetTimeOut::MultiplierName);
        if (options)
            store.WriteInt(TfrmSetTimeOut::ComOptionsName, *options);
        if (multiplier)
            store.WriteInt(TfrmSetTimeOut::MultiplierName, *multiplier);
        store.Flush();
    }
    std::optional<int> Read(const char* name) const
    {
        // A store is opened anew for each read, so the result does not rest on an object the test
        // wrote through. Any status but Ok, a missing value included, reads as nullopt.
        vx::TSettingsStore store(TfrmSetTimeOut::KeyPath);
        int value = 0;
        if (store.ReadInt(name, value) != vx::TReadStatus::Ok)
            return std::nullopt;
        return value;
    }

    // The order of these members matters: the directory must exist before XDG_CONFIG_HOME points
    // to it, and the variable must be set before the form is built, so that the tests leave the
    // user's own settings alone.
    vxtest::TTempDir FConfig;
    vxtest::TScopedEnv FConfigHome{"XDG_CONFIG_HOME", FConfig.Str()};
    TfrmSetTimeOut FForm;
};

} // namespace

TEST_F(SetTimeOutFormTest, ShowTakesTheCheckBoxFromBit0)
{
    EXPECT_EQ(FForm.size(), QSize(204, 171));
    EXPECT_EQ(FForm.edTimeOut->maxLength(), 3);
    EXPECT_EQ(FForm.lblUnit->text(), "[x200 ms]");
    // Bit 1 varies along with bit 0 to show that it has no say: 2 leaves the box unchecked, 1
    // checks it.
    for (int options : {3, 2, 1, 0}) {
        SCOPED_TRACE(options);
        Store(options, 5);
        FForm.show();
        const bool bit0 = (options & 1) != 0;
        EXPECT_EQ(FForm.chkWlanMode->isChecked(), bit0);
        EXPECT_EQ(FForm.WlanMode(), bit0);
        EXPECT_EQ(FForm.edTimeOut->isEnabled(), bit0);
        EXPECT_EQ(FForm.lblUnit->isEnabled(), bit0);
        // The form reads the store when it is shown, so it is hidden to make the next round's
        // show() load again.
        FForm.hide();
    }
}

TEST_F(SetTimeOutFormTest, OkStoresTheRules)
{
    struct TCase {
        int Options;
        bool Checked;
        const char* Text;
        int ExpectedOptions;
        int ExpectedMultiplier;
    };
    // Checked sets bit 0 and stores the number, with 1 in place of anything below 1 or not a
    // number. Unchecked clears bit 0, leaves the other bits alone (0xF3 becomes 0xF2) and keeps
    // the stored multiplier of 42.
    const TCase cases[] = {
        {2, true, "5", 3, 5},      {0, true, "999", 1, 999}, {2, true, "0", 3, 1},   {2, true, "abc", 3, 1},
        {2, true, "-5", 3, 1},     {2, true, "", 3, 1},      {3, false, "7", 2, 42}, {1, false, "7", 0, 42},
        {0xF3, false, "", 0xF2, 42},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + (c.Checked ? " checked" : " unchecked"));
        Store(c.Options, 42);
        FForm.show();
        FForm.chkWlanMode->setChecked(c.Checked);
        FForm.edTimeOut->setText(c.Text);
        FForm.btnOk->click();
        EXPECT_EQ(FForm.result(), vx::mrOk);
        EXPECT_FALSE(FForm.isVisible());
        EXPECT_EQ(Read(TfrmSetTimeOut::ComOptionsName), c.ExpectedOptions);
        EXPECT_EQ(Read(TfrmSetTimeOut::MultiplierName), c.ExpectedMultiplier);
        // The text was set after the box was unchecked, so the "1" comes from the OK click.
        if (!c.Checked) {
            EXPECT_EQ(FForm.edTimeOut->text(), "1");
        }
    }
}

TEST_F(SetTimeOutFormTest, CancelStoresNothingAndKeepsTheCheckBox)
{
    Store(2, 42);
    FForm.show();
    FForm.chkWlanMode->setChecked(true);
    FForm.edTimeOut->setText("9");
    FForm.btnCancel->click();
    EXPECT_EQ(FForm.result(), vx::mrCancel);
    EXPECT_EQ(Read(TfrmSetTimeOut::ComOptionsName), 2);
    EXPECT_EQ(Read(TfrmSetTimeOut::MultiplierName), 42);
    // Cancel leaves the check box as the user set it, so WlanMode() and bit 0 of the store differ
    // until the next show.
    EXPECT_TRUE(FForm.WlanMode());
}

TEST_F(SetTimeOutFormTest, AMissingComOptionsShowsTheErrorBox)
{
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        Store(std::nullopt, 42);
        vxtest::TErrorBoxRecorder errors;
        FForm.show();
        ASSERT_EQ(errors.Texts().size(), 1);  // the read when shown
        FForm.chkWlanMode->setChecked(checked);
        FForm.edTimeOut->setText("8");
        FForm.btnOk->click();
        ASSERT_EQ(errors.Texts().size(), 2);
        EXPECT_EQ(errors.Texts().back(), "Failed to get data for 'ComOptions'");
        EXPECT_FALSE(Read(TfrmSetTimeOut::ComOptionsName).has_value());
        // Written before the failed read when checked; untouched otherwise.
        EXPECT_EQ(Read(TfrmSetTimeOut::MultiplierName), checked ? 8 : 42);
    }
}

TEST(SerComTimeoutFactor, TheFactorTakesOnly1To999)
{
    // The factor is brought into 1 to 999 and multiplied by 200 ms: 7 gives 1400, 0 gives 200. The
    // bound has to come before the multiplication, as 2000000000 * 200 does not fit in 32 bits.
    struct {
        int Factor;
        std::uint32_t ReadConstant;
    } const cases[] = {{-5, 200}, {0, 200}, {1, 200}, {7, 1400}, {999, 199800}, {1000, 199800}, {2000000000, 199800}};
    for (const auto& c : cases) {
        vx::TSerCom port(1, 19200, 64, 0);
        port.FTimeoutFactor = c.Factor;
        port.SetTimeouts(true);
        EXPECT_EQ(port.Timeouts().ReadConstant, c.ReadConstant) << c.Factor;
        EXPECT_EQ(port.Timeouts().ReadInterval, c.ReadConstant) << c.Factor;
        EXPECT_EQ(port.Timeouts().WriteConstant, c.ReadConstant / 2) << c.Factor;
    }
}
