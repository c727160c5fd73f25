// Start-up to the first painted main window, and the resident memory of the program connected
// to a simulated Vox140 with family 0's pages, each beside a bare Qt main window; and, in the
// connected run, the time from the window's first paint to the first request the simulated
// motor receives. Every figure comes from a fresh child process, the median of several runs, on
// the platform the user has: X (xcb) when DISPLAY names a display, offscreen otherwise.
// Two verdict lines: the first request's own (the latest of the connected runs, goal within
// 100 ms), then the last line, the combined verdict of start-up, memory and the first request,
// which is the one scripts/bench shows.
// Beside them, for information only, the floor: a replica of the offline first paint made of plain
// Qt widgets (StartupReplica.h), recorded once from an offline start before the rounds.
// "bench_startup --once bare|offline|connected" runs one start in this process and prints its
// figures, for a profiler (valgrind --tool=callgrind). "bench_startup --grab FOLDER" writes the
// program's first paint and its replica's to program.png and replica.png there, to compare them.
#include "BenchVerdict.h"
#include "PtyPair.h"
#include "SimLine.h"
#include "SimPresets.h"
#include "StartupReplica.h"
#include "mainwindow/MainWindow.h"
#include "platform/Messages.h"
#include "tables/FamilyTables.h"
#include "tables/ProgramStrings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double FirstRequestGoalMs = 100;

struct TFigures {
    double StartMs = 0;
    long RssKb = 0;
    // The parts of the program's start-up: constructor, start step.
    double ConstructMs = 0, StartStepMs = 0;
    // Connected: from the first paint to the first request received (negative: before it).
    double FirstRequestMs = 0;
    bool FirstRequestSeen = false;
};

std::int64_t SteadyUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

class TPaintSeen : public QObject {
public:
    bool Seen = false;
    std::int64_t FirstUs = 0;  // steady clock, as the simulated line stamps its frames
    std::function<void()> OnFirst;  // the record of what the paint shows, taken at that moment
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !Seen) {
            Seen = true;
            FirstUs = SteadyUs();
            if (OnFirst)
                OnFirst();
        }
        return false;
    }
};

// Processes events until the condition holds (bounded).
bool Pump(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TFigures RunBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    QMainWindow window;
    window.resize(1100, 800);
    window.statusBar()->showMessage("ready");
    TPaintSeen paint;
    window.installEventFilter(&paint);
    window.show();
    Pump([&] { return paint.Seen; }, 10000);
    TFigures figures{timer.nsecsElapsed() / 1e6, 0};
    Pump([] { return false; }, 300);
    figures.RssKb = ResidentKb();
    return figures;
}

// What an offline start's first paint shows, written to the file named for the replica; with a
// folder to grab into, the window as painted then.
struct TFirstPaintRecord {
    std::string RecordPath;
    std::string GrabFolder;
};

TFigures RunProgram(int argc, char** argv, bool connect, const TFirstPaintRecord* keep = nullptr)
{
    std::unique_ptr<vxsim::TSimLine> line;
    if (connect) {
        line = vxsim::TSimLine::OnPty();
        vxsim::ApplyPreset(*line->Motor(), 0);
        setenv("VELTRIX_COM1", line->SlavePath().c_str(), 1);
    }
    QApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<vx::TfrmVeltrix>(vx::TfrmVeltrix::TSessionOptions{});
    window->SetFamilyTables(vx::FamilyParamLists);
    window->SetTextSources({}, [](int id) { return std::string(vx::ProgramString(id)); });
    const double constructed = timer.nsecsElapsed() / 1e6;
    TPaintSeen paint;
    vxbench::TReplicaRecord record;
    if (keep != nullptr)
        paint.OnFirst = [&] { record = vxbench::RecordVisibleTree(*window); };
    window->installEventFilter(&paint);
    window->show();
    window->StartUp("");
    const double started = timer.nsecsElapsed() / 1e6;
    Pump([&] { return paint.Seen; }, 10000);
    TFigures figures{timer.nsecsElapsed() / 1e6, 0, constructed, started - constructed};
    if (keep != nullptr) {
        if (!keep->GrabFolder.empty())
            window->grab().save(QString::fromStdString(keep->GrabFolder + "/program.png"));
        if (record.empty() || !vxbench::WriteReplicaRecord(keep->RecordPath, record))
            figures = {};
    }
    if (connect) {
        if (!Pump([&] { return window->FOnline && window->FSerialNumber != -1; }, 20000))
            std::fprintf(stderr, "the program did not connect\n");
        Pump([] { return false; }, 1000);
        const std::vector<vxsim::TSimFrame> frames = line->Frames();
        if (!frames.empty()) {
            figures.FirstRequestSeen = true;
            figures.FirstRequestMs = static_cast<double>(frames.front().ReceivedUs - paint.FirstUs) / 1000.0;
        }
    }
    figures.RssKb = ResidentKb();
    window.reset();
    vx::ShutdownMessaging();
    return figures;
}

// The same content as the program's first paint, made of plain Qt widgets, timed as the bare window.
TFigures RunReplica(int argc, char** argv, const std::string& recordPath, const std::string& grabFolder = {})
{
    vxbench::TReplicaRecord record;
    if (!vxbench::ReadReplicaRecord(recordPath, record))
        return {};
    QApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QMainWindow> window = vxbench::BuildReplica(record);
    const double built = timer.nsecsElapsed() / 1e6;
    TPaintSeen paint;
    window->installEventFilter(&paint);
    window->show();
    Pump([&] { return paint.Seen; }, 10000);
    TFigures figures{timer.nsecsElapsed() / 1e6, 0, built};
    if (!grabFolder.empty())
        window->grab().save(QString::fromStdString(grabFolder + "/replica.png"));
    figures.RssKb = ResidentKb();
    return figures;
}

// Runs one measurement in a child process.
TFigures InChild(const std::function<TFigures()>& run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const TFigures figures = run();
        (void)!write(fds[1], &figures, sizeof figures);
        _exit(0);
    }
    close(fds[1]);
    TFigures figures;
    if (read(fds[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures))
        figures = {};
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A start that crashed measured nothing, whatever it wrote before.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        figures = {};
    return figures;
}

template <class T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Information beside the verdict: what plain Qt pays to show the same first paint.
void PrintFloor(bool recorded, const vxbench::TReplicaRecord& replica, const std::vector<TFigures>& replicaRuns,
                double bareStart)
{
    if (!recorded) {
        std::printf("floor: no record of the program's first paint\n");
        return;
    }
    std::string counts;
    for (const auto& [kind, count] : vxbench::CountByKind(replica))
        counts.append(counts.empty() ? "" : ", ").append(kind).append(" ").append(std::to_string(count));
    std::printf("  replica widgets by class: %s\n", counts.c_str());
    std::vector<double> startMs, buildMs;
    for (const TFigures& run : replicaRuns) {
        if (run.StartMs <= 0) {
            std::printf("floor: a replica start failed\n");
            return;
        }
        startMs.push_back(run.StartMs);
        buildMs.push_back(run.ConstructMs);
    }
    const double floorMs = Median(startMs);
    std::printf("floor: plain Qt widgets showing the same first paint %.1f ms, %.2fx the bare window (%zu widgets)\n",
                floorMs, floorMs / bareStart, replica.size() - 1);
    std::printf("  of it: making the widgets %.1f ms, then showing them to the first paint\n", Median(buildMs));
}

} // namespace

// One start in this process, for a profiler.
int RunOnce(const std::string& kind, int argc, char** argv)
{
    const TFigures f = kind == "bare" ? RunBare(argc, argv) : RunProgram(argc, argv, kind == "connected");
    std::printf("%s: first paint %.1f ms, resident %ld kB\n", kind.c_str(), f.StartMs, f.RssKb);
    return 0;
}

int main(int argc, char** argv)
{
    // The platform the user has: X when a display is there, else offscreen; a platform given
    // in the environment holds.
    const char* display = std::getenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", display != nullptr && *display != '\0' ? "xcb" : "offscreen", 0);
    std::printf("platform %s\n", std::getenv("QT_QPA_PLATFORM"));
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    char config[] = "/tmp/vx_bench_startup_XXXXXX";
    if (!mkdtemp(config))
        return 1;
    setenv("XDG_CONFIG_HOME", config, 1);
    if (argc == 3 && std::string(argv[1]) == "--once") {
        int qtArgc = 1;
        const int result = RunOnce(argv[2], qtArgc, argv);
        std::error_code ignored;
        std::filesystem::remove_all(config, ignored);
        return result;
    }
    // The replica's record, from one offline start of its own that counts in no figure.
    const TFirstPaintRecord firstPaint{std::string(config) + "/first-paint.txt",
                                       argc == 3 && std::string(argv[1]) == "--grab" ? argv[2] : ""};
    int qtArgc = 1;
    const bool recorded = InChild([&] { return RunProgram(qtArgc, argv, false, &firstPaint); }).StartMs > 0;
    if (!firstPaint.GrabFolder.empty()) {
        const bool grabbed = recorded && InChild([&] {
                                 return RunReplica(qtArgc, argv, firstPaint.RecordPath, firstPaint.GrabFolder);
                             }).StartMs > 0;
        std::printf("%s\n", grabbed ? "program.png and replica.png written" : "the grab failed");
        std::error_code ignored;
        std::filesystem::remove_all(config, ignored);
        return grabbed ? 0 : 1;
    }
    vxbench::TReplicaRecord replica;
    const bool replicaRead = recorded && vxbench::ReadReplicaRecord(firstPaint.RecordPath, replica);
    constexpr int Runs = 5;
    std::vector<double> bareMs, programMs, constructMs, startStepMs, firstRequestMs;
    std::vector<TFigures> replicaRuns;
    std::vector<long> bareKb, connectedKb;
    bool everyStart = true;
    for (int i = 0; i < Runs; ++i) {
        const TFigures bare = InChild([&] { return RunBare(argc, argv); });
        const TFigures program = InChild([&] { return RunProgram(argc, argv, false); });
        const TFigures connected = InChild([&] { return RunProgram(argc, argv, true); });
        if (replicaRead)
            replicaRuns.push_back(InChild([&] { return RunReplica(argc, argv, firstPaint.RecordPath); }));
        everyStart = everyStart && bare.StartMs > 0 && program.StartMs > 0 && connected.StartMs > 0;
        bareMs.push_back(bare.StartMs);
        bareKb.push_back(bare.RssKb);
        programMs.push_back(program.StartMs);
        constructMs.push_back(program.ConstructMs);
        startStepMs.push_back(program.StartStepMs);
        connectedKb.push_back(connected.RssKb);
        if (connected.FirstRequestSeen)
            firstRequestMs.push_back(connected.FirstRequestMs);
    }
    const double bareStart = Median(bareMs), start = Median(programMs);
    const long bareMemory = Median(bareKb), memory = Median(connectedKb);
    std::printf("start-up to first paint: program %.1f ms, bare window %.1f ms, ratio %.2f (goal: under 300 ms and "
                "at most 2.00)\n",
                start, bareStart, start / bareStart);
    std::printf("  of it: constructor %.1f ms, start step (pages of family 0) %.1f ms\n", Median(constructMs),
                Median(startStepMs));
    std::printf("resident memory: connected program %ld kB, bare window %ld kB, ratio %.2f (goal: at most 1.50)\n",
                memory, bareMemory, static_cast<double>(memory) / bareMemory);
    PrintFloor(replicaRead, replica, replicaRuns, bareStart);
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    // Every connected run must have sent a request; the worst of them is the figure.
    const bool everyRequest = static_cast<int>(firstRequestMs.size()) == Runs;
    const double firstRequest =
        firstRequestMs.empty() ? 0 : *std::max_element(firstRequestMs.begin(), firstRequestMs.end());
    const bool requestMet = everyRequest && firstRequest <= FirstRequestGoalMs;
    if (everyRequest) {
        std::printf("first request after the first paint: median %.1f ms, latest %.1f ms\n", Median(firstRequestMs),
                    firstRequest);
        vxbench::PrintVerdict(vxbench::Format("first request %.1f ms after the first paint (the latest run)",
                                              firstRequest),
                              vxbench::Format("within %.0f ms", FirstRequestGoalMs), requestMet);
    }
    else
        vxbench::PrintNoFigure("first request after the first paint", vxbench::Format("within %.0f ms", FirstRequestGoalMs));
    if (!everyStart)
        std::printf("a start failed: it crashed or did not paint\n");
    const double startRatio = start / bareStart;
    const double memoryRatio = static_cast<double>(memory) / bareMemory;
    const bool met = vxbench::PrintVerdict("start-up " + vxbench::Format("%.1f ms", start) + ", " +
                                               vxbench::Format("%.2fx the bare window", startRatio) + ", memory " +
                                               vxbench::Format("%.2fx", memoryRatio) + ", first request " +
                                               vxbench::Format("%.1f ms after the first paint", firstRequest),
                                           "under 300 ms, at most 2.00x, memory at most 1.50x, first request within " +
                                               vxbench::Format("%.0f ms", FirstRequestGoalMs),
                                           everyStart && start < 300 && startRatio <= 2.0 && memoryRatio <= 1.5 &&
                                               requestMet);
    return met ? 0 : 1;
}
