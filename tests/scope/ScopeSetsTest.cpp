// The scope window's sets: the tab menu, the drawing menu, the readout and the scope files,
// with the file dialogs and the rename box answered in place of the user.
#include "ScopeSets.h"
#include "ScopeWindowKit.h"
#include "TempDir.h"
#include "scope/ScopeFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <fstream>
#include <sstream>

namespace {

// TColor keeps blue in the high byte and red in the low one, so 0xFF0000 is blue; PixelsOf
// converts before it compares.
constexpr vx::TColor SetsGreen = 0x008000;
constexpr vx::TColor SetsBlue = 0xFF0000;
constexpr vx::TColor Teal = 0x808000;

// Dialogs are answered by handlers placed in Modal.Answers under the dialog's name, so a test
// installs the answer first and only then triggers the menu item that opens the dialog. Filters,
// Suffix and ConfirmsOverwrite hold what the latest answered file dialog offered.
class ScopeSets : public ScopeWindow {
protected:
    // Goes online and sets up short, manually triggered runs of 64 samples, so it has to come
    // before Run. The test of an aborted upload needs a long run and does its own setup with 4096.
    void StartForRuns()
    {
        StartOnline(14);
        Report(2);
        EditSetup([](SSampleSetup& s) {
            s.TriggerKind = vx::tkManual;
            s.SampleCount[14] = 64;
        });
    }
    void Run()
    {
        Start();
        ASSERT_TRUE(WaitIdle());
    }
    // Opens the tab menu over tab index and chooses the item.
    void Choose(int index, const char* item)
    {
        // The popup is what records the tab under the mouse, and the items act on that tab, so the
        // menu is opened even though the item is triggered directly.
        QMenu* menu = OpenTabMenu(index);
        ASSERT_NE(menu, nullptr);
        QAction* action = menu->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        // Triggering the action in code does not close the popup, so it is hidden by hand.
        menu->hide();
        action->trigger();
    }
    QMenu* OpenTabMenu(int index)
    {
        return Scope->PopupTabMenu(Scope->tcScopes->tabRect(index).center());
    }
    // The file dialog chooses path, noting its filters and suffix.
    void AnswerFile(const char* dialogName, const std::filesystem::path& path)
    {
        // The handler runs later, when the dialog opens, so path is captured by value; callers
        // pass temporaries such as Folder / "both".
        Modal.Answers[dialogName] = [this, path](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            Filters = files.nameFilters();
            Suffix = files.defaultSuffix();
            ConfirmsOverwrite = !files.testOption(QFileDialog::DontConfirmOverwrite);
            // The folder is set first because selectFile gets the bare file name. A name without
            // an extension is passed as it is, which leaves the default suffix to complete it.
            files.setDirectory(QString::fromStdString(path.parent_path().string()));
            files.selectFile(QString::fromStdString(path.filename().string()));
            return int(QDialog::Accepted);
        };
    }
    void Load(const std::filesystem::path& path)
    {
        AnswerFile("odScope", path);
        Scope->miLoadScopes->trigger();
    }
    // Counts set headers in the raw text rather than parsing, so the number does not depend on the
    // loader. A file that cannot be opened reads as empty text and gives 0.
    int SetsIn(const std::filesystem::path& path) const
    {
        std::ifstream file(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        int count = 0;
        for (std::size_t at = text.find("[Scope v0.9]"); at != std::string::npos; at = text.find("[Scope v0.9]", at + 1))
            ++count;
        return count;
    }
    std::size_t BoxesCaptioned(const std::string& caption) const
    {
        return static_cast<std::size_t>(
            std::count_if(Boxes.Shown.begin(), Boxes.Shown.end(), [&](const TBoxCall& box) { return box.Caption == caption; }));
    }
    static int PixelsOf(const QImage& image, vx::TColor colour, QRect area = {})
    {
        const QRgb wanted = vx::ToQColor(colour).rgb();
        if (area.isNull())
            area = image.rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixel(x, y) == wanted;
        return n;
    }
    // Writes a file of one set: three ramps of 896 samples at 0.00192 s.
    std::filesystem::path ThreeChannelFile()
    {
        auto set = vxtest::EmptySet(896);
        set->ScopeName = "Three";
        set->AddChannel(vxtest::Channel(896, [](int i) { return i * 10; }, 1.0, SetsGreen, "Velocity", "RPM"));
        set->AddChannel(vxtest::Channel(896, [](int i) { return -i; }, 0.5, SetsBlue, "Follow error", "Inc"));
        set->AddChannel(vxtest::Channel(896, [](int i) { return i % 100; }, 2.0, Teal, "Torque", "%"));
        const auto path = Folder / "three.VoxScopes";
        // EXPECT rather than ASSERT, because a fatal ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(vx::SaveScopeFile(path.string(), {set.get()}), "");
        return path;
    }

    vxtest::TTempDir Folder;
    QStringList Filters;
    QString Suffix;
    bool ConfirmsOverwrite = false;
};

TEST_F(ScopeSets, SaveAllAndSaveWriteTheSetsAndALoadAppendsThemWithoutCountingRuns)
{
    StartForRuns();
    Run();
    Run();
    AnswerFile("sdScope", Folder / "both");
    Choose(0, "miSaveAll");
    const auto both = Folder / "both.VoxScopes";
    ASSERT_TRUE(std::filesystem::exists(both)) << "the default suffix is added";
    EXPECT_EQ(SetsIn(both), 2);
    EXPECT_EQ(Filters, (QStringList{"Scopes (*.VoxScopes)", "All files (*.*)"}));
    EXPECT_EQ(Suffix, "VoxScopes");
    EXPECT_TRUE(ConfirmsOverwrite);
    EXPECT_EQ(QDir(QString::fromStdString(Folder.Str())).entryList({"*.VoxScopes"}), QStringList{"both.VoxScopes"});

    AnswerFile("sdScope", Folder / "second.VoxScopes");
    Choose(1, "miSave");
    std::vector<std::unique_ptr<vx::TSampleSet>> read;
    EXPECT_EQ(vx::LoadScopeFile((Folder / "second.VoxScopes").string(), read), "");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->ScopeName, "Scope 2");

    Load(both);
    // Loaded sets go behind those present and keep their names, even where a name is already
    // taken. The last one loaded becomes current.
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 1", "Scope 2", "Scope 1", "Scope 2"}));
    ASSERT_EQ(Scope->Sets().size(), 4u);
    EXPECT_EQ(Scope->Current(), Scope->Sets()[3].get());
    EXPECT_EQ(Scope->tcScopes->currentIndex(), 3);
    EXPECT_EQ(Scope->Sets()[2]->Count, Scope->Sets()[0]->Count);
    Run();
    // The two loaded sets do not advance the run number: the third run is Scope 3 although it is
    // the fifth tab.
    EXPECT_EQ(Tabs().back(), "Scope 3");
    EXPECT_EQ(BoxTexts(), "");
}

TEST_F(ScopeSets, RenameTakesTheAnswerAndACancelKeepsTheName)
{
    StartForRuns();
    Run();
    QString title, prompt, offered;
    auto answer = [&](int result, const char* text) {
        // result and text are copied because answer has returned by the time the dialog opens; the
        // three strings are captured by reference and live as long as the test. Only the pointer
        // in text is copied, so its characters must live until Choose is done.
        Modal.Answers["InputQuery"] = [&, result, text](QDialog& dialog) {
            auto& box = static_cast<QInputDialog&>(dialog);
            title = box.windowTitle();
            prompt = box.labelText();
            offered = box.textValue();
            box.setTextValue(text);
            return result;
        };
    };
    // The rejected box still holds a new text, so the unchanged tab shows that the result decides
    // and not the text.
    answer(QDialog::Rejected, "Ignored");
    Choose(0, "miRename");
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 1"}));
    EXPECT_EQ(title, "Sample rename");
    EXPECT_EQ(prompt, "Enter a new name for the sample set");
    EXPECT_EQ(offered, "Scope 1");
    answer(QDialog::Accepted, "Ramp");
    Choose(0, "miRename");
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Ramp"}));
    EXPECT_EQ(Scope->Sets()[0]->ScopeName, "Ramp");

    // A name a scope file could not give back is refused with the text that cannot be used.
    const std::pair<const char*, const char*> refused[] = {{"[Scope end]", "[Scope end]"},
                                                           {"[setup FILE start]", "[Setup file start]"}};
    // The second pair is typed in another letter case than the marker reported, so the check has
    // to ignore case and the message has to quote the marker's own spelling.
    for (const auto& [typed, marker] : refused) {
        const std::string name = std::string("Tuning A ") + typed + " B";
        answer(QDialog::Accepted, name.c_str());
        const std::size_t shown = Boxes.Shown.size();
        Choose(0, "miRename");
        EXPECT_EQ(Tabs(), (std::vector<std::string>{"Ramp"}));
        ASSERT_EQ(Boxes.Shown.size(), shown + 1);
        EXPECT_NE(Boxes.Shown.back().Text.find(std::string("\"") + marker + "\" in it as a marker"), std::string::npos)
            << Boxes.Shown.back().Text;
    }
}

TEST_F(ScopeSets, TheMenuOpensOnlyOverATab)
{
    StartForRuns();
    Run();
    // A point outside the tabs gives no menu and leaves TabUnderMouse at -1, the value CloseClick
    // must take as no tab.
    EXPECT_EQ(Scope->PopupTabMenu(QPoint(-5, -5)), nullptr);
    EXPECT_EQ(Scope->TabUnderMouse(), -1);
    Scope->CloseClick();  // nothing under the mouse: nothing closes
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 1"}));
    ASSERT_NE(OpenTabMenu(0), nullptr);
    EXPECT_EQ(Scope->TabUnderMouse(), 0);
    Scope->pmScopeTabs->hide();
}

TEST_F(ScopeSets, AReferenceIsDrawnInSilverAndADifferentSampleTimeWarnsOncePerDrop)
{
    StartForRuns();
    Run();
    Run();
    // Both runs sampled the same signal: turn the first upside down so it shows behind.
    for (auto& channel : Scope->Sets()[0]->Channels)
        for (std::size_t i = 0; i < channel->Data.size(); ++i)
            channel->Data[i] = -channel->Data[i];
    // The drawing's own silver pixels, without a reference.
    const int alone = PixelsOf(Scope->View().Image(), vx::clSilver);
    Choose(0, "miUseAsReference");
    EXPECT_EQ(Scope->View().Reference(), Scope->Sets()[0].get());
    // The drawing has silver pixels of its own, so the reference is seen only as a rise over
    // alone; the margin of 20 asks for a curve and not a few stray pixels.
    EXPECT_GT(PixelsOf(Scope->View().Image(), vx::clSilver), alone + 20);
    ASSERT_NE(OpenTabMenu(0), nullptr);
    EXPECT_TRUE(Scope->miUseAsReference->isChecked());
    Scope->pmScopeTabs->hide();
    ASSERT_NE(OpenTabMenu(1), nullptr);
    EXPECT_FALSE(Scope->miUseAsReference->isChecked());
    Scope->pmScopeTabs->hide();
    // Choosing the item again on the reference's tab switches the reference off, and the silver
    // count falls back to exactly alone.
    Choose(0, "miUseAsReference");
    EXPECT_EQ(Scope->View().Reference(), nullptr);
    EXPECT_EQ(PixelsOf(Scope->View().Image(), vx::clSilver), alone);

    Scope->Sets()[0]->SampleTime *= 2;
    // The box comes from the event loop, not from inside the redraw that dropped the reference.
    bool redrawing = false, shownWhileRedrawing = false;
    // Keeps a true once seen, so a box opened at any time while redrawing is set is still known at
    // the check below.
    Boxes.WhileOpen = [&] { shownWhileRedrawing = shownWhileRedrawing || redrawing; };
    redrawing = true;
    Choose(0, "miUseAsReference");
    // Further redraws after the drop must not queue a warning each; the reference is already null,
    // so they have nothing left to drop.
    for (int tick = 0; tick < 5; ++tick)
        Scope->Redraw();
    redrawing = false;
    EXPECT_EQ(Scope->View().Reference(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return BoxesCaptioned("Wrong sampletime") > 0; }, Bound));
    EXPECT_FALSE(shownWhileRedrawing);
    for (int tick = 0; tick < 5; ++tick)
        Scope->Redraw();
    QCoreApplication::processEvents();
    EXPECT_EQ(BoxesCaptioned("Wrong sampletime"), 1u);
    EXPECT_EQ(Boxes.Shown.back().Text, Scope->FTexts[5]);
    EXPECT_EQ(PixelsOf(Scope->View().Image(), vx::clSilver), alone);
}

TEST_F(ScopeSets, CloseMovesTheCurrentSetToTheFirstAndClearsTheReference)
{
    StartForRuns();
    Run();
    Run();
    Run();
    Choose(1, "miUseAsReference");
    // The newest run is current, so this closes the current set; set 0 takes over rather than the
    // neighbour, and the reference on set 1 survives.
    Choose(2, "miClose");
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 1", "Scope 2"}));
    EXPECT_EQ(Scope->Current(), Scope->Sets()[0].get());
    EXPECT_EQ(Scope->tcScopes->currentIndex(), 0);
    EXPECT_EQ(Scope->View().Reference(), Scope->Sets()[1].get());
    // This time the closed set is the reference, so the view must let go of its pointer to it.
    Choose(1, "miClose");
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 1"}));
    EXPECT_EQ(Scope->View().Reference(), nullptr);
    Choose(0, "miClose");
    EXPECT_TRUE(Tabs().empty());
    EXPECT_EQ(Scope->Current(), nullptr);
    EXPECT_EQ(Scope->lblTimeScale->text(), "");
}

TEST_F(ScopeSets, ClosingASetWhoseAbortedUploadRunsRemovesItsTabAtOnce)
{
    StartOnline(14);
    Report(2);
    EditSetup([](SSampleSetup& s) {
        s.TriggerKind = vx::tkManual;
        s.SampleCount[14] = 4096;
    });
    Line->SetPacingBaud(115200);
    // Waits only until a set exists, not until the run is over, so the close below falls inside
    // the upload.
    Start([&] { return !Scope->Sets().empty(); });
    ASSERT_FALSE(Scope->btnStart->isEnabled()) << "the upload still runs";
    Choose(0, "miClose");
    EXPECT_TRUE(Tabs().empty());
    EXPECT_TRUE(Scope->Sets().empty());
    EXPECT_EQ(Scope->Current(), nullptr);
    ASSERT_TRUE(WaitIdle());  // the done message frees the set
    Line->SetPacingBaud(0);
    EditSetup([](SSampleSetup& s) { s.SampleCount[14] = 64; });
    Start();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Scope 2"}));
}

TEST_F(ScopeSets, TheDrawingMenuShowsTheChannelsZoomsAndLeavesTheBoxOut)
{
    StartOn(0);
    // At 641 pixels the zoom "All" puts two of the 896 samples on each pixel, and the scroll limit
    // below depends on this width as well.
    Scope->imScope->setFixedSize(641, 300);
    Load(ThreeChannelFile());
    ASSERT_EQ(Scope->View().ImageWidth(), 641);
    // The menu's items are brought up to date when it pops up, so this is called before captions
    // and ticks are read and again after a change.
    Scope->pmScopePopup();
    const char* captions[] = {"Show Velocity", "Show Follow error", "Show Torque"};
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_TRUE(Scope->miShowChannel[c]->isVisible()) << c;
        EXPECT_EQ(Scope->miShowChannel[c]->text(), captions[c]);
        EXPECT_TRUE(Scope->miShowChannel[c]->isChecked()) << c;
    }
    EXPECT_FALSE(Scope->miShowChannel[3]->isVisible());
    EXPECT_TRUE(Scope->miZoom[2]->isVisible());
    EXPECT_TRUE(Scope->miInfoBox->isChecked());

    EXPECT_GT(PixelsOf(Scope->View().Image(), SetsBlue), 0);
    Scope->miShowChannel[1]->trigger();
    EXPECT_FALSE(Scope->Current()->Channels[1]->Visible);
    EXPECT_EQ(PixelsOf(Scope->View().Image(), SetsBlue), 0);
    EXPECT_GT(PixelsOf(Scope->View().Image(), SetsGreen), 0);
    Scope->pmScopePopup();
    EXPECT_FALSE(Scope->miShowChannel[1]->isChecked());

    EXPECT_FALSE(Scope->sbarX->isEnabled());
    Scope->miZoom[2]->trigger();
    EXPECT_TRUE(Scope->sbarX->isEnabled());
    EXPECT_EQ(Scope->sbarX->maximum(), 154);
    // A copy, which later redraws do not change, so it can be compared with the scrolled image.
    const QImage start = Scope->View().Image();
    Scope->sbarX->setValue(60);
    EXPECT_GT(Scope->Current()->FirstSample, 0);
    EXPECT_NE(Scope->View().Image(), start);

    const QRect box(641 - 170, 10, 161, 71);
    EXPECT_GT(PixelsOf(Scope->View().Image(), vx::clBlack, box), 0);
    Scope->miInfoBox->trigger();
    EXPECT_FALSE(Scope->View().ShowInfoBox());
    EXPECT_EQ(PixelsOf(Scope->View().Image(), vx::clBlack, box), 0);
}

TEST_F(ScopeSets, TheMouseReadoutShowsTimeAndValuesAndNothingBeyondTheSamples)
{
    StartOn(0);
    Scope->imScope->setFixedSize(641, 300);
    Load(ThreeChannelFile());
    ASSERT_EQ(Scope->View().ImageWidth(), 641);
    auto moveTo = [&](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 50), Scope->imScope->mapToGlobal(QPointF(x, 50)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Scope->imScope, &move);
    };
    // Two samples share a pixel, so column 100 is sample 200: 200 x 1.92 ms = 384.0 ms. The ramps
    // give 200 x 10 x 1 = 2000, -200 x 0.5 = -100 and (200 % 100) x 2 = 0.
    moveTo(100);
    EXPECT_EQ(Scope->lblTime->text(), "384.0");
    EXPECT_EQ(Scope->lblTimeUnit->text(), "ms");
    const std::pair<const char*, const char*> rows[] = {{"2000.0", "RPM"}, {"-100.0", "Inc"}, {"0.0", "%"}};
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(Scope->lblCh[c]->text(), rows[c].first) << c;
        EXPECT_EQ(Scope->lblChUnit[c]->text(), rows[c].second) << c;
    }
    // Column 5000 would be sample 10000, past the last one at 895; the labels keep the readings of
    // the last valid move.
    moveTo(5000);
    EXPECT_EQ(Scope->lblTime->text(), "384.0");
    EXPECT_EQ(Scope->lblCh[0]->text(), "2000.0");
}

TEST_F(ScopeSets, AFailedSaveOrLoadSaysWhyAndKeepsTheSetsReadBefore)
{
    StartOn(0);
    auto set = vxtest::EmptySet(4);
    set->AddChannel(vxtest::Flat(4, 7, 1.0, SetsGreen));
    set->ScopeName = "First";
    std::vector<std::string> lines;
    vx::WriteSampleSet(*set, lines);
    set->ScopeName = "Second";
    vx::WriteSampleSet(*set, lines);
    std::ostringstream text;
    bool first = true;
    for (std::string line : lines) {
        // Finds lines that begin with the key. The first set's line stays intact and the second's
        // gets a decimal comma, so the load fails only after First has been read.
        if (line.rfind("SampleTime=", 0) == 0) {
            if (!first)
                line = "SampleTime=0,00192";
            first = false;
        }
        text << line << "\r\n";
    }
    const auto damaged = Folder / "damaged.Scope";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load opens it.
    std::ofstream(damaged, std::ios::binary) << text.str();
    Load(damaged);
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_EQ(Boxes.Shown.back().Text.rfind("Could not load the file\nError: ", 0), 0u) << Boxes.Shown.back().Text;
    EXPECT_GT(Boxes.Shown.back().Text.size(), vx::ScopeFileLoadFailure.size());
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"First"}));
    EXPECT_EQ(Scope->Current(), Scope->Sets()[0].get());

    // A folder stands where the file would go.
    std::filesystem::create_directory(Folder / "taken.VoxScopes");
    AnswerFile("sdScope", Folder / "taken.VoxScopes");
    Choose(0, "miSave");
    EXPECT_EQ(Boxes.Shown.back().Text.rfind("Could not save the file\nError: ", 0), 0u) << Boxes.Shown.back().Text;
    EXPECT_GT(Boxes.Shown.back().Text.size(), vx::ScopeFileSaveFailure.size());
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"First"}));
}

} // namespace
