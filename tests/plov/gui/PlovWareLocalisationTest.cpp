/*
 * Builds small string libraries, applies them to the editor and the command palette, and checks
 * which captions, texts and command names change. The editor and palette register their targets
 * once, in the fixture's constructor, and applying a library then writes to the targets whose ids
 * it holds. Command names need a further RefreshNames before the palette's labels show them. Texts
 * that a library lacks keep their previous value, which the tests use to tell built-in, replaced
 * and default texts apart. The last test checks the table of ids itself.
 */
#include "EditorFixture.h"
#include "StringLibraryBuilder.h"
#include "TempDir.h"

#include "plov/PlovWareTexts.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"

#include <QAbstractButton>
#include <QGroupBox>

#include <map>

namespace vxtest {
namespace {

class EditorLocalisation : public EditorTest {
protected:
    EditorLocalisation()
    {
        Editor->RegisterTexts(Targets);
        Palette->RegisterTexts(Targets);
    }

    void ApplyLibrary(const std::map<unsigned, std::string>& texts)
    {
        std::string error;
        // ASSERT_TRUE can only leave a function that returns void, so this helper reports failures
        // itself and gives nothing back.
        ASSERT_TRUE(BuildStringLibrary(Folder / "QZ_T.dll", texts, error)) << error;
        vx::TLanguageLibrary library;
        ASSERT_TRUE(library.Open((Folder / "QZ_T.dll").string()));
        Targets.Apply(library);
        // Apply hands the names to the palette, but the labels take them over only here.
        Palette->RefreshNames();
    }

    TTempDir Folder;
    vx::TLanguageTargets Targets;
};

TEST_F(EditorLocalisation, LanguageTextsReplaceCaptionsAndCommandNames)
{
    ApplyLibrary({{3703, "Relativ + absolut"}, {3750, "Sprung"}, {3716, "Weiter"}});
    EXPECT_EQ(Editor->RelAbsBtn()->text(), "Relativ + absolut");
    EXPECT_EQ(Palette->CommandLabel(1)->text(), "Sprung");
    EXPECT_EQ(Editor->State().Texts()[0], "Weiter");
    // What the library does not hold keeps the built-in English.
    EXPECT_EQ(Editor->EndlessRelativeBtn()->text(), "Endless relative");
    EXPECT_EQ(Palette->CommandLabel(3)->text(), "Move operations");
    EXPECT_EQ(Editor->State().Texts()[1], "Module Checksum");
}

TEST_F(EditorLocalisation, TheLaterUserRegisterTextWins)
{
    // Both ids write to the same button. When a library holds both, 3741 prevails; when it holds
    // 3736 alone, that text replaces even the "New" left from before.
    ApplyLibrary({{3736, "Old"}, {3741, "New"}});
    EXPECT_EQ(Editor->UserRegisterButton()->text(), "New");
    ApplyLibrary({{3736, "Old only"}});
    EXPECT_EQ(Editor->UserRegisterButton()->text(), "Old only");
}

TEST_F(EditorLocalisation, TheDefaultLibraryGivesTheEnglishTexts)
{
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open(VX_DEFAULT_LANGUAGE_DLL)) << library.Error();
    // The built-in texts are English too, so some are emptied first; otherwise the test would pass
    // even if the library changed nothing.
    Editor->RelAbsBtn()->setText("");
    Editor->UserRegisterButton()->setText("");
    Palette->SetCommandName(13, "");
    Targets.Apply(library);
    Palette->RefreshNames();
    EXPECT_EQ(Editor->RelAbsBtn()->text(), "Relative + absolute");
    EXPECT_EQ(Editor->UserRegisterButton()->text(), "Define user registers");
    EXPECT_EQ(Palette->CommandLabel(13)->text(), "Wait for an input combination before continuing");
    const vx::TPlovTexts defaults = vx::DefaultPlovTexts();
    for (std::size_t index = 0; index < defaults.size(); ++index) {
        // Empty defaults have nothing to compare, and index 125 is checked on its own below.
        if (!defaults[index].empty() && index != 125) {
            EXPECT_EQ(Editor->State().Texts()[index], defaults[index]) << index;
        }
    }
    // 3714 is also the pause button's caption, which keeps its access key.
    EXPECT_EQ(Editor->State().Texts()[125], "&Pause");
}

TEST_F(EditorLocalisation, EveryIdReachesATargetOfItsKind)
{
    const std::map<int, QObject*> captions = {
        {3702, Editor->NewProgramPanel()->findChildren<QGroupBox*>().value(0)},
        {3703, Editor->RelAbsBtn()},
        {3704, Editor->RelAbsLabel()},
        {3705, Editor->EndlessRelativeBtn()},
        {3715, Editor->SingleStepButton()},
        {3736, Editor->UserRegisterButton()}, {3741, Editor->UserRegisterButton()},
    };
    // Each of these ids must have exactly one target. Those absent from the map above are checked
    // only for the kind and for an object that is not null.
    for (int id : {3702, 3703, 3704, 3705, 3706, 3707, 3708, 3709, 3712, 3713, 3715, 3736, 3741}) {
        const auto& targets = Targets.TargetsOf(id);
        ASSERT_EQ(targets.size(), 1u) << id;
        EXPECT_EQ(targets[0].Kind, vx::TTextTargetKind::Caption) << id;
        EXPECT_NE(targets[0].Object, nullptr) << id;
        const auto expected = captions.find(id);
        if (expected != captions.end()) {
            EXPECT_EQ(targets[0].Object, expected->second) << id;
        }
    }
    // 3714 is the pause button's caption and a text member.
    EXPECT_EQ(Targets.TargetsOf(3714).size(), 2u);
    int members = 0;
    for (int index = 0; index < vx::PlovTextCount; ++index) {
        // A negative id marks a text that no library can replace.
        const int id = vx::PlovTextLanguageId(index);
        if (id < 0)
            continue;
        // An id may also have targets of other kinds, as 3714 does, so one member among them is
        // enough.
        bool found = false;
        for (const auto& target : Targets.TargetsOf(id))
            found = found || target.Kind == vx::TTextTargetKind::Member;
        EXPECT_TRUE(found) << index;
        ++members;
    }
    // The total catches texts that lose their id, which the loop would otherwise skip without
    // notice.
    EXPECT_EQ(members, 129);
    for (int slot = 0; slot < 18; ++slot) {
        // The palette's 18 names take the ids 3746 to 3763 and are set through custom targets.
        const auto& targets = Targets.TargetsOf(3746 + slot);
        ASSERT_EQ(targets.size(), 1u) << slot;
        EXPECT_EQ(targets[0].Kind, vx::TTextTargetKind::Custom) << slot;
    }
}

} // namespace
} // namespace vxtest
