// A window shown before its start makes the pages not on top after its first paint: once they
// are made it holds what a start that makes them all at once holds, and whatever reaches them
// before that (a click on their tab, a motor connecting) finds them made.
#include "LanguageSessionKit.h"
#include "StringLibraryBuilder.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "params/ParamControlPage.h"
#include "platform/WindowMessages.h"
#include "tables/FamilyTables.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

using namespace vxtest;

namespace {

QString ShownText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text() + (button->isChecked() ? " checked" : "");
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return combo->currentText() + " of " + QString::number(combo->count());
    return {};
}

// Every control in order, what it holds and how its widgets stand, and each register's
// controls by their place.
std::vector<std::string> WindowState(const vx::TfrmVeltrix& window)
{
    std::vector<std::string> state;
    std::map<const vx::CParamControl*, int> place;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const vx::CParamControl& control = *window.Control(i);
        place[&control] = i;
        std::ostringstream row;
        row << i << ": kind " << control.ControlCode() << " register " << control.Register() << " '"
            << control.Caption() << "' value " << control.GetValue() << " visibility " << std::hex
            << control.Visibility() << std::dec << " scale " << control.GetScale();
        for (const QWidget* widget : control.OwnedWidgets()) {
            const QRect g = widget->geometry();
            row << " [" << widget->metaObject()->className() << ' ' << g.x() << ',' << g.y() << ' ' << g.width() << 'x'
                << g.height() << (widget->isHidden() ? " hidden" : "") << (widget->isEnabled() ? "" : " disabled") << " '"
                << ShownText(*widget).toStdString() << "' tip '" << widget->toolTip().toStdString() << "']";
        }
        state.push_back(row.str());
    }
    for (int reg = 0; reg < vx::TfrmVeltrix::RegisterListCount; ++reg) {
        std::ostringstream row;
        for (const vx::CParamControl* control : window.RegisterControls(reg))
            row << ' ' << (place.count(control) ? place[control] : -1);
        if (!row.str().empty())
            state.push_back("register " + std::to_string(reg) + ":" + row.str());
    }
    const QTabWidget& pages = *window.pcParams;
    for (int i = 0; i < pages.count(); ++i)
        state.push_back("tab " + std::to_string(i) + " '" + pages.tabText(i).toStdString() + "'" +
                        (pages.isTabVisible(i) ? "" : " hidden"));
    return state;
}

std::set<std::pair<int, int>> PolledRegisters(const vx::ComThread& link)
{
    std::set<std::pair<int, int>> polled;
    for (const vx::TPollEntryInfo& entry : link.PollList())
        if (entry.RegisterRead)
            polled.insert({entry.Register, entry.Width});
    return polled;
}

// Handles every message posted so far.
bool Settle()
{
    bool reached = false;
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    return WaitUntil([&reached] { return reached; }, 20000);
}

// In a session that finds the default language library, as the program does.
class LatePagesTest : public TLanguageSession {
protected:
    // A start on that family's pages, in a settings folder of its own, shown before it, with
    // the pages not on top made after the first paint or all at once.
    void StartOn(int family, bool pagesLate)
    {
        Close();
        Folders.push_back(std::make_unique<TTempDir>());
        Homes.push_back(std::make_unique<TScopedEnv>("XDG_CONFIG_HOME", Folders.back()->Str()));
        Seed("ComPort", 0);
        Seed("Baudrate", 1);
        Seed("LastGeneration", vx::TfrmVeltrix::StoredGeneration(family));
        Create();
        Window->FPagesAfterFirstPaint = pagesLate;
        vx::TfrmVeltrix::LastLinkCode = 0;
        Window->show();
        Window->StartUp("");
    }

    // Until the silent line has been reported lost, which lays the rows out again.
    bool SettleOffline()
    {
        return WaitUntil([] { return vx::TfrmVeltrix::LastLinkCode == vx::lkLost; }, 20000) && Settle();
    }

    std::vector<std::unique_ptr<TTempDir>> Folders;
    std::vector<std::unique_ptr<TScopedEnv>> Homes;
};

class LatePagesOfEveryFamily : public LatePagesTest, public testing::WithParamInterface<int> {};

TEST_P(LatePagesOfEveryFamily, TheRowsMadeAfterThePaintEndAsThoseMadeBeforeIt)
{
    SilentOn(1);
    StartOn(GetParam(), false);
    ASSERT_TRUE(SettleOffline());
    ASSERT_EQ(Window->FMotorFamily, GetParam());
    const std::vector<std::string> atOnce = WindowState(*Window);

    StartOn(GetParam(), true);
    EXPECT_TRUE(Window->PagesPending());
    ASSERT_TRUE(WaitUntil([&] { return !Window->PagesPending(); }, 20000));
    ASSERT_TRUE(SettleOffline());
    const std::vector<std::string> late = WindowState(*Window);
    ASSERT_EQ(late.size(), atOnce.size());
    int differences = 0;
    for (std::size_t i = 0; i < late.size() && differences < 8; ++i)
        if (late[i] != atOnce[i]) {
            ++differences;
            ADD_FAILURE() << "all at once: " << atOnce[i] << "\nmade late:   " << late[i];
        }
}

std::vector<int> FamiliesWithPages()
{
    std::vector<int> families;
    for (int family = 0; family <= 126; ++family)
        if (vx::FamilyParamLists(family))
            families.push_back(family);
    return families;
}

INSTANTIATE_TEST_SUITE_P(Families, LatePagesOfEveryFamily, testing::ValuesIn(FamiliesWithPages()));

TEST_F(LatePagesTest, ATabNotOnTopClickedAtOnceShowsItsRowsInTheLibrarysTexts)
{
    // The small servo's second page and its rows in English.
    SilentOn(1);
    StartOn(0, false);
    std::vector<const vx::CParamControlPage*> sheets;
    for (int i = 0; i < Window->ControlCount(); ++i)
        if (const auto* page = dynamic_cast<const vx::CParamControlPage*>(Window->Control(i)); page && page->Sheet())
            sheets.push_back(page);
    ASSERT_GE(sheets.size(), 2u);
    const int second = Window->pcParams->indexOf(sheets[1]->Sheet());
    const QString englishCaption = Window->pcParams->tabText(second);
    const auto labelsOf = [this](int tab) {
        std::vector<std::string> labels;
        for (const QLabel* label : Window->pcParams->widget(tab)->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                labels.push_back(label->text().toStdString());
        return labels;
    };
    const std::vector<std::string> english = labelsOf(second);
    ASSERT_GE(english.size(), 3u);

    // Every language text in the library reads as its id: the rows made late must show them.
    std::map<unsigned, std::string> texts = {{100, "Testish"}, {110, "1.00.000"}};
    for (unsigned id = 1; id < 40000; ++id)
        if (id != 100 && id != 110)
            texts[id] = "T" + std::to_string(id);
    std::string error;
    std::filesystem::create_directories(Data / "Veltrix");
    ASSERT_TRUE(BuildStringLibrary(Data / "Veltrix/QZ_TESTISH_1_00_000.dll", texts, error)) << error;
    for (bool pagesLate : {false, true}) {
        SCOPED_TRACE(pagesLate ? "made late" : "made at once");
        Close();
        Folders.push_back(std::make_unique<TTempDir>());
        Homes.push_back(std::make_unique<TScopedEnv>("XDG_CONFIG_HOME", Folders.back()->Str()));
        auto store = Settings();
        store->WriteText("Language", "Testish");
        store->Flush();
        Create();
        Window->FPagesAfterFirstPaint = pagesLate;
        Window->show();
        Window->StartUp("");
        ASSERT_EQ(std::filesystem::path(Window->LanguageFile()).filename(), "QZ_TESTISH_1_00_000.dll");
        // Clicked before anything else runs.
        Window->pcParams->setCurrentIndex(second);
        EXPECT_NE(Window->pcParams->tabText(second), englishCaption);
        const std::vector<std::string> translated = labelsOf(second);
        EXPECT_EQ(translated.size(), english.size());
        int fromLibrary = 0;
        for (const std::string& label : translated)
            fromLibrary += label.rfind('T', 0) == 0 && label.size() > 1 && std::isdigit(static_cast<unsigned char>(label[1]));
        EXPECT_GE(fromLibrary, 3) << "of " << translated.size() << " labels";
    }
}

TEST_F(LatePagesTest, AWindowClosedBeforeItsFirstPaintGoesWithItsPagesHalfMade)
{
    SilentOn(1);
    StartOn(0, true);
    ASSERT_TRUE(Window->PagesPending());
    Close();
}

TEST_F(LatePagesTest, AMotorConnectingBeforeThePaintIsPolledForEveryPage)
{
    vxsim::TSimLine& line = MotorOn(1, 0);
    StartOn(0, false);
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue; }, 60000));
    const auto hidden = PolledRegisters(*Window->Link());
    const int controls = Window->ControlCount();
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->IsQueueEmpty(); }, 60000));
    ASSERT_TRUE(Settle());
    const std::vector<std::string> notShowing = ControlsNotShowing(*line.Motor());

    // A window that is shown but does not paint yet (covered, or a slow display).
    Close();
    Create();
    Window->setUpdatesEnabled(false);
    Window->show();
    Window->StartUp("");
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue; }, 60000));
    EXPECT_FALSE(Window->PagesPending());
    EXPECT_EQ(PolledRegisters(*Window->Link()), hidden);
    // Every page's rows show what the motor holds, as after a start that made them all at once.
    EXPECT_EQ(Window->ControlCount(), controls);
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->IsQueueEmpty(); }, 60000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ControlsNotShowing(*line.Motor()), notShowing);
}

} // namespace
