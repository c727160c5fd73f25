// What one write of a register that several rows of a family's real table share carries: the
// fields the user changed or a setup file loaded, the fields of the other rows the user sets,
// and of the rest the motor's last value at the width the register is read. Rows that only
// show the register (status lists, Info rows) put nothing in.
#include "FamilyPagesKit.h"

#include "params/ParamControlCheckBox.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"

#include <QLineEdit>

#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// How a row takes its value: from a setup-file line, or from the user on the screen.
enum class TBy { Load, Edit };

struct TRowValue {
    TBy By;
    const char* Caption;
    int Nth;  // of the rows of the register with that caption, in creation order
    const char* Text;  // the file's value, or the entry typed; a list's field value
};

struct TSharedWriteCase {
    const char* Name;
    int Family;
    int Reg;
    std::int32_t Reported;  // as the link hands it over, sign-extended from a 2-byte read
    std::vector<TRowValue> Rows;
    std::uint32_t Word;
    int Width;
};

const TSharedWriteCase SharedWriteCases[] = {
    {"movement type loaded beside the status rows", 0, 35, 0x0010,
     {{TBy::Load, "Register movement type", 0, "1"}}, 0x0210, 2},
    {"movement type chosen beside the status rows", 0, 35, 0x0010,
     {{TBy::Edit, "Register movement type", 0, "1"}}, 0x0210, 2},
    {"both movement type lines of a file: the later row's", 0, 35, 0x0013,
     {{TBy::Load, "Register movement type", 0, "1"}, {TBy::Load, "Register movement type", 1, "2"}}, 0x0413, 2},
    {"a check box of 36 with bit 15 set", 0, 36, static_cast<std::int16_t>(0x8000),
     {{TBy::Load, "Fast input filter", 0, "1"}}, 0x8010, 2},
    {"position limit loaded", 0, 28, 1234, {{TBy::Load, "Position limit min", 0, "-500"}},
     static_cast<std::uint32_t>(-500), 4},
    {"movement type loaded into 36 with bit 15 set", 14, 36, static_cast<std::int16_t>(0x8000),
     {{TBy::Load, "Register movement type", 0, "1"}}, 0x00008008, 4},
    {"brake ticked on 36 with bit 15 set", 14, 36, static_cast<std::int16_t>(0x8000),
     {{TBy::Edit, "Disable brake", 0, "1"}}, 0x00008080, 4},
    {"a list chosen, then a box ticked before the echo", 14, 36, 0x0001,
     {{TBy::Edit, "Register movement type", 0, "1"}, {TBy::Edit, "Disable brake", 0, "1"}}, 0x0089, 4},
    {"a loaded position limit over the rotary row", 14, 28, 7777,
     {{TBy::Load, "Position/Rot. table -Min.", 0, "-100"}}, static_cast<std::uint32_t>(-100), 4},
    {"movement type loaded into 36 with bit 15 set", 46, 36, static_cast<std::int16_t>(0x8000),
     {{TBy::Load, "Register movement type", 0, "2"}}, 0x00008010, 4},
    {"a typed rotary limit over the position row", 46, 28, 7777,
     {{TBy::Edit, "Rotary table pos. min", 0, "250"}}, 250, 4},
    {"movement type loaded and the brake ticked", 46, 36, 0x0001,
     {{TBy::Load, "Register movement type", 0, "1"}, {TBy::Edit, "Disable brake", 0, "1"}}, 0x0089, 4},
};

class SharedRegisterWrites : public TFamilyPages, public testing::WithParamInterface<int> {
protected:
    SharedRegisterWrites() : TFamilyPages(GetParam()) { Window->FOnline = true; }

    CParamControl* Nth(int reg, const std::string& caption, int n) const
    {
        for (int i = 0; i < Window->ControlCount(); ++i) {
            CParamControl* c = Window->Control(i);
            if (c->Register() == reg && c->Caption() == caption && n-- == 0)
                return c;
        }
        ADD_FAILURE() << "no " << caption << " bound to register " << reg;
        return nullptr;
    }

    void Take(int reg, const TRowValue& row)
    {
        CParamControl* control = Nth(reg, row.Caption, row.Nth);
        ASSERT_NE(control, nullptr);
        if (row.By == TBy::Load) {
            control->LoadFromText(row.Text);
            return;
        }
        if (auto* edit = dynamic_cast<CParamControlEdit*>(control)) {
            edit->Entry()->setText(row.Text);
            edit->EntryConfirmed();
        } else if (auto* box = dynamic_cast<CParamControlCheckBox*>(control)) {
            box->CheckClick(std::string(row.Text) != "0");
        } else if (auto* combo = dynamic_cast<CParamControlCombo*>(control)) {
            combo->ComboChange(combo->ValueTable().IndexOf(std::stoi(row.Text)));
        } else {
            ADD_FAILURE() << row.Caption << " is no kind the user sets";
        }
    }
};

} // namespace

TEST_P(SharedRegisterWrites, EachWriteCarriesTheChangedFieldsOverTheMotorsValue)
{
    for (const TSharedWriteCase& c : SharedWriteCases) {
        if (c.Family != GetParam())
            continue;
        SCOPED_TRACE(c.Name);
        Report(c.Reg, c.Reported);
        Drain();
        Queue.Calls.clear();
        bool loaded = false;
        for (const TRowValue& row : c.Rows) {
            ASSERT_NO_FATAL_FAILURE(Take(c.Reg, row));
            loaded = loaded || row.By == TBy::Load;
        }
        Drain();
        // The loader writes each register once after the file, as the edits did before it.
        if (loaded)
            Send(WM_VX_WRITEREG, c.Reg, 0);
        const std::vector<TQueueCall> writes = Queue.Of("write");
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().Reg, c.Reg);
        EXPECT_EQ(static_cast<std::uint32_t>(writes.back().Value), c.Word)
            << std::hex << static_cast<std::uint32_t>(writes.back().Value);
        EXPECT_EQ(writes.back().Width, c.Width);
        // The next write of the register starts from the motor's value again.
        for (CParamControl* control : Window->RegisterControls(c.Reg))
            control->TakeModified();
        Report(c.Reg, 0);
        Drain();
    }
}

INSTANTIATE_TEST_SUITE_P(Families, SharedRegisterWrites, testing::Values(0, 14, 46),
                         [](const testing::TestParamInfo<int>& info) { return "Family" + std::to_string(info.param); });
