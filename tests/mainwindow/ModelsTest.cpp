// Model selection, the Offline menu, the motor and module selection and the offline defaults.
#include "MainWindowTestKit.h"

#include "mainwindow/MotorModels.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QGroupBox>

using namespace vx;
using namespace vxtest;

namespace {

class Models : public TWindowFixture {
protected:
    // Returns the object name of the ticked Offline menu entry. A negative index from the window
    // means that no entry is ticked and becomes an empty string, so a table row can expect "" for
    // a model without an entry.
    std::string Ticked() const
    {
        const int item = Window->CheckedModelItem();
        return item < 0 ? std::string() : Window->ModelItems()[static_cast<std::size_t>(item)].Action->objectName().toStdString();
    }
};

} // namespace

TEST_F(Models, SelectMotorModel)
{
    struct TCase {
        int Model;
        int Code;
        const char* Item;
        int Family;
    };
    // Models 0 and 200 must both end as code 3 in family 0. Model 45 gets its code and family 86
    // but ticks no menu entry, hence the empty name.
    const TCase cases[] = {{0, 3, "miVOX140", 0},    {200, 3, "miVOX140", 0}, {80, 80, "miDUL85", 17},
                           {85, 85, "miDUL85", 17},  {25, 25, "miVOX3000B", 38}, {45, 45, "", 86},
                           {14, 14, "miVOX800", 6},  {67, 67, "miRUK234", 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Model);
        Window->SelectMotorModel(c.Model);
        EXPECT_EQ(Window->FModelCode, c.Code);
        EXPECT_EQ(Ticked(), c.Item);
        EXPECT_EQ(Window->FMotorFamily, c.Family);
        // Stops the test here when nothing was recorded, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(Filter.Models.empty());
        // The filter receives the code counted from zero, so model 80 arrives as 79, paired with
        // the model's Number. A new row needs a code that FindModel knows, since its result is
        // dereferenced.
        EXPECT_EQ(Filter.Models.back().first, c.Code - 1);
        EXPECT_EQ(Filter.Models.back().second, FindModel(c.Code)->Number);
    }
}

// The motor's identity word chose the family; a model code that no table knows keeps it.
TEST_F(Models, AConnectedMotorsUnknownModelCodeKeepsItsFamily)
{
    struct TCase {
        int Family;
        int ModelRegister;
        int Reported;
        int Code;
        const char* Item;
    };
    // Each family reports its model through its own register: 203 for 14 and 6, 151 for 17, 153
    // for 0. Reported 79 leads to code 80, one higher. The other rows expect a code belonging to
    // the family, such as 12 for family 14 after a reported 30.
    const TCase cases[] = {{14, 203, 30, 12, "miVOX400"}, {6, 203, 0, 14, "miVOX800"}, {17, 151, 79, 80, "miDUL85"},
                           {0, 153, 99, 3, "miVOX140"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Family);
        // The row before left the window online, so it is taken offline for the switch and set
        // online again only for the report.
        Window->FOnline = false;
        Switch(c.Family);
        Window->FOnline = true;
        // Firmware 139 keeps the online selection away from the "Firmware too old" path, which
        // would leave the filter without a model.
        Window->FFirmwareVersion = 139;
        Report(c.ModelRegister, c.Reported);
        EXPECT_EQ(Window->FMotorFamily, c.Family);
        EXPECT_EQ(Window->FModelCode, c.Code);
        EXPECT_EQ(Ticked(), c.Item);
        ASSERT_FALSE(Filter.Models.empty());
        EXPECT_EQ(Filter.Models.back(), std::make_pair(c.Code - 1, FindModel(c.Code)->Number));
    }
}

TEST_F(Models, TheSelectionDialogIsPresetWithTheEncoderOption)
{
    Window->FEncoderType = 2;
    Window->SelectMotorModel(64);
    Window->SelectMotorModel(12);
    Window->SelectMotorModel(200);
    // The encoder type sits above the low byte of the preset: 64 + (2 << 8) = 576. Model 12 is
    // preset without it, and model 200 adds no preset.
    EXPECT_EQ(Selection.Presets, (std::vector<int>{64 + 0x200, 12}));
}

TEST_F(Models, AnOldSmallServoOnlineGetsTheFilterWarningInstead)
{
    Window->FOnline = true;
    Window->FFirmwareVersion = 111;
    Window->SelectMotorModel(2);
    EXPECT_TRUE(Filter.Models.empty());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Firmware too old");
}

TEST_F(Models, AnOfflineMenuItemNamesTheModelInThePanel)
{
    // Only text 2088 has content here, so the panel title can be checked exactly: that text, a
    // space and the model name.
    Window->SetTextSources([](int id) { return id == 2088 ? std::string("Offline:") : std::string(); }, {});
    const auto& items = Window->ModelItems();
    ASSERT_EQ(items.size(), 31u);
    int ruk234 = -1;
    // The entry is found by its code, not by a fixed position, so reordering the menu leaves the
    // test valid.
    for (int i = 0; i < 31; ++i)
        if (items[static_cast<std::size_t>(i)].Code == 67)
            ruk234 = i;
    items[static_cast<std::size_t>(ruk234)].Action->trigger();
    // The defaults travel as posted messages; the control below shows 511 only after they are
    // delivered.
    Drain();
    EXPECT_EQ(Window->CategoryPanel2->title(), "Offline: RUK234");
    EXPECT_EQ(Window->FModelCode, 67);
    EXPECT_EQ(Window->FMotorFamily, 1);
    // The family-1 defaults reached the controls.
    EXPECT_EQ(Find(7, "Current")->StoredValue(), 511);
}

TEST_F(Models, TheOfflineDefaultLists)
{
    struct TCase {
        int Family;
        int Model;
        std::size_t Pairs;
    };
    // The number of pairs depends on family and model together: family 1 has none for model 0 but
    // 32 for model 64. A combination without a list, such as family 99, gives an empty one instead
    // of failing.
    const TCase cases[] = {{0, 0, 40}, {0, 1, 20}, {0, 4, 20}, {0, 5, 0}, {14, 0, 229}, {6, 14, 229},
                           {14, 30, 0}, {1, 0, 0},   {1, 64, 32}, {17, 0, 34}, {54, 0, 229}, {99, 0, 0}};
    for (const TCase& c : cases)
        EXPECT_EQ(OfflineDefaults(c.Family, c.Model).size(), c.Pairs) << c.Family << "/" << c.Model;
    auto valueOf = [](const TRegisterValues& list, int reg) {
        for (const auto& [r, v] : list)
            if (r == reg)
                return v;
        // Stands for a register that is not in the list, which is how the check on register 203
        // below proves its absence.
        return -1;
    };
    EXPECT_EQ(valueOf(OfflineDefaults(6, 14), 31), 600);
    EXPECT_EQ(valueOf(OfflineDefaults(14, 0), 31), 690);
    EXPECT_EQ(valueOf(OfflineDefaults(14, 0), 203), -1);
    EXPECT_EQ(valueOf(OfflineDefaults(17, 0), 40), -5000);
    EXPECT_EQ(valueOf(OfflineDefaults(0, 3), 126), 1152);
}

TEST_F(Models, PostedDefaultsTakeThePathOfRegisterReports)
{
    Switch(14);
    // A known value of 1 goes in first, so the 277 read later can only come from the defaults.
    Report(5, 1);
    Window->PostOfflineDefaults(0);
    Drain();
    EXPECT_EQ(Find(5, "Max velocity")->StoredValue(), 277);
    // No defaults apply to this model code, so the freshly reported 1 must survive the post.
    Window->FModelCode = 241;
    Report(5, 1);
    Window->PostOfflineDefaults(0);
    Drain();
    EXPECT_EQ(Find(5, "Max velocity")->StoredValue(), 1);
}

TEST_F(Models, TheMotorAndModuleSelection)
{
    std::vector<std::uint8_t> moduleInfo;
    Window->SetOtherMessageHandler([&](TMessage& message) {
        if (message.Code == WM_VX_MODULEINFO) {
            const auto* block = reinterpret_cast<const std::uint8_t*>(message.WParam);
            // The message carries only an address, so the 102 bytes are copied while it is being
            // handled and the checks don't depend on how long the block lives.
            moduleInfo.assign(block, block + 102);
        }
    });
    struct TCase {
        std::uint32_t Result;
        bool Changed;
        int Encoder;
        std::uint32_t Options;
        int InfoByte0;
        int EditorByte0;
    };
    // The low byte of Result is the model code, bits 8 and 9 the encoder, and the part from bit 16
    // a further choice. For model 14 that part, 52, becomes byte 0 of the module block; for model
    // 65 the 3 does not. Options are expected only in the row with Changed set.
    const TCase cases[] = {
        {65 | 0x100 | (3u << 16), true, 1, 0x101, 0, 0},
        {102 | 0x200, false, 2, 0, 0, 0},
        {14 | (52u << 16), false, 0, 0, 52, 52},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Result);
        Window->FEncoderType = 0;
        Window->FMotorOptions = 0;
        Selection.Result = c.Result;
        Selection.Changed = c.Changed;
        // Discards calls left from the row before, so front() is the first call of this click.
        Queue.Take();
        Window->Selectfileconfiguration1Click();
        EXPECT_EQ(Queue.Take().front(), (TQueueCall{"pause", 0, 0}));
        EXPECT_TRUE(Window->FModuleConfigured);
        EXPECT_EQ(Window->FModelCode, static_cast<int>(c.Result & 0xFF));
        // Encoder and options are compared only when encoder bits are set or the code is 64 or
        // higher; the row for model 14 skips this.
        if (c.Result & 0x300 || (c.Result & 0xFF) >= 64) {
            EXPECT_EQ(Window->FEncoderType, c.Encoder);
            EXPECT_EQ(Window->FMotorOptions, c.Options);
        }
        ASSERT_EQ(moduleInfo.size(), 102u);
        EXPECT_EQ(moduleInfo[0], c.InfoByte0);
        ASSERT_FALSE(Editor.ModuleInfo.empty());
        EXPECT_EQ(Editor.ModuleInfo[0], c.EditorByte0);
        EXPECT_EQ(Window->CategoryPanel2->title(), "Offline");
    }
}

TEST_F(Models, CancellingTheSelectionResumesTheLinkAndChangesNothing)
{
    Selection.Ok = false;
    Window->Selectfileconfiguration1Click();
    EXPECT_EQ(Queue.Take(), (std::vector<TQueueCall>{{"pause", 0, 0}, {"resume", 0, 0}}));
    EXPECT_FALSE(Window->FModuleConfigured);
    // No motor was switched to in this test, so the family must still be -1.
    EXPECT_EQ(Window->FMotorFamily, -1);
}
