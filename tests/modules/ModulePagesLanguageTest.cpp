// The module pages' texts from the language libraries: the default library beside the
// program, and a library of the test's own.
#include "PagesLibraryTexts.h"
#include "SessionKit.h"
#include "StringLibraryBuilder.h"
#include "TempDir.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/ModulePages.h"
#include "modules/RadioGroup.h"
#include "platform/WindowMessages.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>

using namespace vxtest;

namespace {

// Follows language texts, by their ids, from a library to the controls of the module pages. The
// fixture keeps the pages and puts the working folder back, while the window and the message boxes
// come from its base. A test creates the window, attaches the pages to it and then brings in
// texts, either through StartUp or through ApplyLibraryTexts with a map of its own. After that it
// compares what the controls show with what the ids should have given them.
class ModulePagesLanguage : public TSessionFixture {
protected:
    ModulePagesLanguage() : FFormerFolder(std::filesystem::current_path()) {}
    ~ModulePagesLanguage() override
    {
        // The pages go while the window they were attached to, the temporary folder and the
        // environment settings are still there. Left to the member destructors, they would go
        // after the working folder had been switched back.
        Close();
        Pages.reset();
        // With an error code the call reports failure instead of throwing, and an exception
        // leaving a destructor would end the whole test program.
        std::error_code error;
        std::filesystem::current_path(FFormerFolder, error);
    }
    // Attaches the pages before StartUp, so that they are present when the start brings in its
    // texts. The tests that call this apply no library themselves.
    void StartWithPages()
    {
        SilentOn(1);
        Create();
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        Pages = vx::TModulePages::Attach(*Window, peers);
        Window->StartUp("");
    }

    // Must stay ahead of DataHome, whose initializer calls Data.Str(): members are built in the
    // order of declaration and destroyed in the reverse order, so the folder outlives the setting
    // that names it.
    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    // The folder is the library's path without its last part: /a/b/x.dll would give /a/b.
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR", std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};
    std::unique_ptr<vx::TModulePages> Pages;

private:
    std::filesystem::path FFormerFolder;
};

TEST_F(ModulePagesLanguage, EveryPageIdReachesAControlOfItsKind)
{
    StartWithPages();
    const vx::TLanguageTargets* targets = Window->LanguageTargets();
    ASSERT_NE(targets, nullptr);
    std::vector<int> captions = {3881, 3882, 3883, 3888, 3901, 3902, 3903, 3917, 3918, 3920,
                                 3931, 3932, 3933, 3934, 3936, 3937, 4072, 4073, 4074, 4075,
                                 4118, 4119, 4120, 4121};
    // Adds 4050, 4056 to 4060 and 4062 to 4069, 14 ids in all. The ones left out, 4051 to 4055 and
    // 4061, are checked as Member targets further down.
    for (int id = 4050; id <= 4069; ++id)
        if (id < 4051 || (id > 4055 && id != 4061))
            captions.push_back(id);
    for (int id : captions) {
        SCOPED_TRACE(id);
        const auto& list = targets->TargetsOf(id);
        // An id without targets would otherwise pass unnoticed, because the loop below would have
        // nothing to check.
        ASSERT_FALSE(list.empty());
        for (const auto& target : list) {
            if (target.Kind != vx::TTextTargetKind::Caption)
                continue;
            QObject* object = target.Object.data();
            ASSERT_NE(object, nullptr);
            // qobject_cast gives null for a foreign type, so one match is enough. Push buttons and
            // check boxes both count as QAbstractButton.
            EXPECT_TRUE(qobject_cast<QLabel*>(object) || qobject_cast<QAbstractButton*>(object) ||
                        qobject_cast<QGroupBox*>(object));
        }
    }
    for (int id : {3880, 3900, 3915, 3930}) {
        ASSERT_EQ(targets->TargetsOf(id).size(), 1u) << id;
        EXPECT_EQ(targets->TargetsOf(id)[0].Kind, vx::TTextTargetKind::TabCaption) << id;
    }
    // One word label each, in the order of the words.
    for (int id : {4070, 4071}) {
        const auto& list = targets->TargetsOf(id);
        ASSERT_EQ(list.size(), 8u) << id;
        // Compares the objects themselves, since the position decides the number shown: the first
        // label in the list has to be word 1.
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(list[i].Object.data(), (id == 4070 ? Pages->ReadWordLabels : Pages->WriteWordLabels)[i]);
    }
    for (int id : {4051, 4052, 4053, 4054, 4055, 4061, 4114, 4115}) {
        ASSERT_EQ(targets->TargetsOf(id).size(), 1u) << id;
        EXPECT_EQ(targets->TargetsOf(id)[0].Kind, vx::TTextTargetKind::Member) << id;
    }
    // These two ids feed the items of the error handling radio group, so just their number of
    // targets is checked, not a kind.
    for (int id : {4116, 4117})
        EXPECT_EQ(targets->TargetsOf(id).size(), 1u) << id;
}

TEST_F(ModulePagesLanguage, DefaultLibraryShowsTheEnglishTexts)
{
    StartWithPages();
    EXPECT_EQ(Pages->FModuleTexts[1], "Firmware Version");
    // The "/n" is a slash and an n, not a line break. It is expected unchanged, both here and in
    // the tool tip below.
    EXPECT_EQ(Pages->FModuleTexts[65], "Cyclic data setup./nThis is the data that is exchanged cyclically.");
    // Zero-filled, so bytes not set here read as 0; the expected MAC address is therefore six
    // pairs of 00.
    std::array<std::uint8_t, 102> record{};
    record[0] = 53;
    std::array<std::uint8_t, 148> block{};
    // The low byte comes first: 0x23 and 0x01 make 0x0123, which is shown in hex digits as V1.23.
    block[132] = 0x23;
    block[133] = 0x01;
    block[127] = 7;
    // The message carries bare addresses and no lengths, so both arrays must be of full size and
    // live until Dispatch returns.
    vx::TMessage message{vx::WM_VX_MODULEINFO, reinterpret_cast<std::intptr_t>(record.data()),
                         reinterpret_cast<std::intptr_t>(block.data()), nullptr, 0};
    Window->Dispatch(message);
    EXPECT_EQ(Pages->Label49->text(), "Firmware Version: V1.23");
    EXPECT_EQ(Pages->Label53->text(), "MAC: 00:00:00:00:00:00");
    EXPECT_EQ(Pages->Label54->text(), "Serialnumber: 7");
    EXPECT_EQ(Pages->grEthernetErrorHandling->title(), "EtherCAT error handling");
    EXPECT_EQ(Pages->GroupBox12->toolTip(), "Cyclic data setup./nThis is the data that is exchanged cyclically.");
    // The built-in captions stay where the library has no text.
    EXPECT_EQ(Pages->ReadWordLabels[7]->text(), "Read Word 8");
    EXPECT_EQ(Pages->WriteWordLabels[0]->text(), "Write Word 1");
    EXPECT_EQ(Pages->Button5->text(), "Apply and save");
    ASSERT_EQ(Pages->grEthernetErrorHandling->ItemCount(), 2);
    EXPECT_EQ(Pages->grEthernetErrorHandling->ItemText(0), "Motor set \"Passive mode\"");
    EXPECT_EQ(Pages->grEthernetErrorHandling->ItemText(1), "Motor set velocity = 0");
}

TEST_F(ModulePagesLanguage, ALibrarysTextsOnThePage)
{
    vx::TSessionPeers peers;
    peers.Boxes = &Boxes;
    struct TCase {
        std::map<unsigned, std::string> Texts;
        std::vector<std::string> Items;
    };
    // Text 4116 replaces the built-in items, whereas 4117 is added behind what is there. So 4116
    // alone leaves one item, 4117 alone makes three, and both together make two, provided 4116 is
    // taken first.
    const TCase cases[] = {
        {{{4116, "Passiv"}}, {"Passiv"}},
        {{{4117, "Third"}}, {"Motor set \"Passive mode\"", "Motor set velocity = 0", "Third"}},
        {{{4116, "Passiv"}, {4117, "Geschwindigkeit 0"}, {4070, "Lesewort "}, {4071, "Schreibwort "},
          {3930, "FS-Modul"}, {4073, "Sichern"}},
         {"Passiv", "Geschwindigkeit 0"}},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(n++);
        // A fresh page for each library.
        Pages.reset();
        // Items added by one case would still be in the group for the next, so the window is
        // rebuilt too, after the pages attached to it are gone.
        Window.reset();
        Drain();
        Create();
        Pages = vx::TModulePages::Attach(*Window, peers);
        // StartUp is not called in this test, so the items a case does not replace are expected to
        // be the built-in ones.
        ASSERT_TRUE(ApplyLibraryTexts(*Pages, c.Texts));
        std::vector<std::string> items;
        for (int i = 0; i < Pages->grEthernetErrorHandling->ItemCount(); ++i)
            items.push_back(Pages->grEthernetErrorHandling->ItemText(i).toStdString());
        EXPECT_EQ(items, c.Items);
        // The label's number is put behind the library's text, whose own trailing blank separates
        // the two: "Lesewort " at index 7 becomes "Lesewort 8".
        if (c.Texts.count(4070)) {
            EXPECT_EQ(Pages->ReadWordLabels[0]->text(), "Lesewort 1");
            EXPECT_EQ(Pages->ReadWordLabels[7]->text(), "Lesewort 8");
            EXPECT_EQ(Pages->WriteWordLabels[4]->text(), "Schreibwort 5");
            EXPECT_EQ(Window->pcParams->tabText(Window->pcParams->indexOf(Pages->tsFS)), "FS-Modul");
            EXPECT_EQ(Pages->Button5->text(), "Sichern");
        }
    }
}

TEST_F(ModulePagesLanguage, StatusPagesAndModuleDialogsTakeTheLibrarysTexts)
{
    Create();
    vx::TSessionPeers peers;
    peers.Boxes = &Boxes;
    Pages = vx::TModulePages::Attach(*Window, peers);
    vx::TfrmFSSetup& fs = *Pages->frmFSSetup;
    vx::TfrmDeviceNetParameters& net = *Pages->FDeviceNetDialog;
    // Group boxes and buttons are recognised by type; whatever remains is cast to QLabel
    // unchecked, so pass no other kind of widget.
    auto text = [](const QWidget* w) {
        if (auto* group = qobject_cast<const QGroupBox*>(w))
            return group->title();
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            return button->text();
        return static_cast<const QLabel*>(w)->text();
    };
    // Shown is a function so that the text is read after the library has been applied, not while
    // the table is being built.
    struct TCase {
        unsigned Id;
        const char* Text;
        std::function<QString()> Shown;
        const char* Expected;
    };
    // The widget pointer is copied into the inner lambda because the parameter w ends with this
    // call, while text lives as long as the test.
    auto of = [&](const QWidget* w) { return [&text, w] { return text(w); }; };
    // Id 3938 is one text for several labels, numbered from 1: index 3 shows "E4". The entry
    // captions do not run on evenly with the ids, because 3968, 3972 and 3976 belong to group
    // boxes: 3967 is caption 3, but 3971 is caption 6.
    const TCase cases[] = {
        {3884, "In Pos", of(Pages->lblInPosition), "In Pos"},
        {3887, "Brems", of(Pages->lblDecelerating), "Brems"},
        {3904, "Leeren", of(Pages->btnDebugClear), "Leeren"},
        {3916, "Strom", of(Pages->lblDeviceNetPower), "Strom"},
        {3919, "Param", of(Pages->btnDeviceNetSetup), "Param"},
        {3935, "Einr", of(Pages->btnFSSetup), "Einr"},
        {3938, "E", of(Pages->lblFSInput[0]), "E1"},
        {3938, "E", of(Pages->lblFSInput[3]), "E4"},
        {3939, "AE", of(Pages->lblFSInputAIN), "AE"},
        {3940, "Weg", of(Pages->btnFSDebugClear), "Weg"},
        {3917, "Knoten", of(net.Label2), "Knoten"},
        {3918, "Rate", of(net.Label1), "Rate"},
        {3921, "DN", [&net] { return net.windowTitle(); }, "DN"},
        {3932, "Baud", of(fs.CommsCaptions[0]), "Baud"},
        {3934, "Gruppe", of(fs.CommsCaptions[2]), "Gruppe"},
        {3950, "Komm", of(fs.GroupBox1), "Komm"},
        {3954, "Modus", of(fs.Label4), "Modus"},
        {3956, "E/A", [&fs] { return fs.ComboBox1->itemText(1); }, "E/A"},
        {3958, "Optionen", of(fs.GroupBox7), "Optionen"},
        {3962, "Tauschen", of(fs.Options[3]), "Tauschen"},
        {3963, "DMX", of(fs.GroupBox5), "DMX"},
        {3964, "Vorgabe", of(fs.EntryCaptions[0]), "Vorgabe"},
        {3967, "Start 2", of(fs.EntryCaptions[3]), "Start 2"},
        {3968, "Position", of(fs.GroupBox4), "Position"},
        {3971, "Zaehler", of(fs.EntryCaptions[6]), "Zaehler"},
        {3972, "Beschl", of(fs.GroupBox2), "Beschl"},
        {3975, "Offset a", of(fs.EntryCaptions[9]), "Offset a"},
        {3976, "Geschw", of(fs.GroupBox3), "Geschw"},
        {3979, "Offset v", of(fs.EntryCaptions[12]), "Offset v"},
        {3980, "Null", of(fs.GroupBox6), "Null"},
        {3981, "Nullmodus", of(fs.Label36), "Nullmodus"},
    };
    // 3889 has no row in the table because its text appears only once a status message arrives, at
    // the end of the test.
    std::map<unsigned, std::string> texts{{3889, "Leerlauf"}};
    // Rows with the same id share one map entry and the later one wins, so they must carry the
    // same text.
    for (const TCase& c : cases)
        texts[c.Id] = c.Text;
    ASSERT_TRUE(ApplyLibraryTexts(*Pages, texts));
    for (const TCase& c : cases)
        EXPECT_EQ(c.Shown().toStdString(), c.Expected) << c.Id;
    // The untouched neighbours keep the built-in texts.
    EXPECT_EQ(fs.ComboBox1->itemText(2), "DMX mode");
    EXPECT_EQ(fs.EntryCaptions[1]->text(), "Jog velocity");
    // The ProfiBus state texts are the library's from now on.
    const std::uint8_t record[8] = {};
    // Byte 7 holds the state, here 0, which selects text 3889. The length of 8 is what brings that
    // byte within reach.
    vx::TMessage message{vx::WM_VX_PROFIBUSSTATUS, reinterpret_cast<std::intptr_t>(record), 8, nullptr, 0};
    Pages->WMProfiBusStatus(message);
    EXPECT_EQ(Pages->lblProfiStatus->text(), "Leerlauf");
}

} // namespace
