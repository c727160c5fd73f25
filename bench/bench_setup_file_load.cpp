// Loading a setup file of 399 parameter lines and a program line of 10,000,000 characters into a
// window of 399 controls without a motor, from reading the file to the last queued write, beside
// the time of reading the file into lines alone. Goal: under 100 ms. Then the growth of the
// load with its lines: files of 200 and 399 parameter lines (no program) into windows of as many
// controls; goal: 399 lines cost no more than about twice 200 (a ratio of at most 2.2).
#include "BenchGoogleVerdict.h"
#include "BenchVerdict.h"
#include "mainwindow/MainWindow.h"
#include "params/EditModel.h"
#include "params/InitParam.h"
#include "setupfile/HexStreamText.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFiles.h"

#include <QApplication>
#include <QFont>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vx;

constexpr int ControlRows = 399;
constexpr double RatioGoal = 2.2;

// A box means the load failed: the figures would be meaningless.
class TFailingBoxes : public IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, TBoxIcon, TBoxButtons) override
    {
        std::fprintf(stderr, "unexpected box: %s (%s)\n", text.c_str(), caption.c_str());
        std::exit(1);
    }
};

struct TLoadBench {
    TFailingBoxes Boxes;
    std::vector<std::string> Captions;
    std::vector<InitParamRow> Rows;
    ParamListDirectory Directory;
    std::unique_ptr<TfrmVeltrix> Window;
    std::unique_ptr<TSetupFiles> Files;
    std::filesystem::path Path = std::filesystem::temp_directory_path() / "bench_setup_file_load.vox";

    // The median of some loads, in milliseconds.
    double MedianLoadMs(int runs)
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            Files->LoadSetupFile(Path.string());
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    explicit TLoadBench(int rows = ControlRows, bool withProgram = true)
    {
        Captions.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            Captions.push_back("Parameter value " + std::to_string(i));
        Rows.push_back(MakeRow(9, 0xFFFF, "Page", 0, 1, 0));
        for (int i = 1; i < rows; ++i)
            Rows.push_back(MakeRow(1, 0xFFFF, Captions[static_cast<std::size_t>(i)].c_str(), 0, 3 + i % 290, 0, "RPM",
                                   "Cts/Smp", 1 | efEditable | efSavable, -1e6, 1e6, 1.0, 1));
        Directory.Lists[plPages] = {static_cast<int>(Rows.size()), Rows.data()};
        Window = std::make_unique<TfrmVeltrix>();
        Window->resize(1100, 800);
        TSessionPeers peers;
        peers.Boxes = &Boxes;
        Window->SetPeers(peers);
        Window->SetFamilyTables([this](int family) { return family == 0 ? &Directory : nullptr; });
        Window->SwitchMotorFamily(0);
        Files = std::make_unique<TSetupFiles>(*Window, nullptr);

        std::string text = "[Vox Setup file]\r\n[Halvex]\r\n[Motor type 3]\r\n[Filter Type 1]\r\n";
        // In reverse order, so each line walks the candidates left.
        for (int i = rows - 1; i >= 1; --i)
            text += Captions[static_cast<std::size_t>(i)] + " = " + std::to_string(i) + "\r\n";
        text += "Unknown line = 1\r\n";
        if (withProgram) {
            // A line of 10,000,000 characters less one (the hex text has an even length).
            const std::vector<std::uint8_t> program((10'000'000 - 33) / 2, 0x41);
            text += "VOX00-ZEK Data = " + StreamToHexText(program) + "\r\n";
        }
        text += "[ModuleType 0]\r\n";
        std::ofstream(Path, std::ios::binary) << text;
    }
    ~TLoadBench() { std::filesystem::remove(Path); }
};

TLoadBench& Bench()
{
    static TLoadBench bench;
    return bench;
}

void BM_ReadFileIntoLines(benchmark::State& state)
{
    TLoadBench& b = Bench();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SetupFileLinesOf(ReadSetupFileBytes(b.Path.string())));
    }
}
BENCHMARK(BM_ReadFileIntoLines)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadSetupFile399(benchmark::State& state)
{
    TLoadBench& b = Bench();
    for (auto _ : state) {
        b.Files->LoadSetupFile(b.Path.string());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["controls"] = b.Window->ControlCount();
    state.SetLabel("goal < 100 ms");
}
BENCHMARK(BM_LoadSetupFile399)->Unit(benchmark::kMillisecond)->Iterations(10);

// One window at a time, each of as many controls as its file has lines.
double LoadMs(int rows)
{
    TLoadBench bench(rows, false);
    bench.MedianLoadMs(3);
    return bench.MedianLoadMs(15);
}

bool ReportGrowth()
{
    const double t200 = LoadMs(200);
    const double t399 = LoadMs(399);
    const double ratio = t399 / t200;
    std::printf("offline load, 200 lines: %.2f ms, 399 lines: %.2f ms\n", t200, t399);
    return vxbench::PrintVerdict(vxbench::Format("ratio 399/200 lines %.2f", ratio),
                                 vxbench::Format("at most %.1f", RatioGoal), ratio <= RatioGoal);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 8));
    benchmark::Initialize(&argc, argv);
    vxbench::TKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool growthMet = ReportGrowth();
    const double loadMs = reporter.Ms("BM_LoadSetupFile399/iterations:10");
    if (loadMs < 0)
        return vxbench::PrintNoFigure("setup file load", "under 100 ms");
    const bool met = vxbench::PrintVerdict("setup file load of 399 lines and a long program " +
                                               vxbench::Format("%.1f ms", loadMs),
                                           "under 100 ms", loadMs < 100);
    return met && growthMet ? 0 : 1;
}
