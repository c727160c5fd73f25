// Loading a setup file of 399 parameter lines and a program line of 10,000,000 characters into a
// window of 399 controls without a motor, from reading the file to the last queued write, beside
// the time of reading the file into lines alone. Goal: under 100 ms.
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

    TLoadBench()
    {
        Captions.reserve(ControlRows);
        for (int i = 0; i < ControlRows; ++i)
            Captions.push_back("Parameter value " + std::to_string(i));
        Rows.push_back(MakeRow(9, 0xFFFF, "Page", 0, 1, 0));
        for (int i = 1; i < ControlRows; ++i)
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
        for (int i = ControlRows - 1; i >= 1; --i)
            text += Captions[static_cast<std::size_t>(i)] + " = " + std::to_string(i) + "\r\n";
        text += "Unknown line = 1\r\n";
        // A line of 10,000,000 characters less one (the hex text has an even length).
        const std::vector<std::uint8_t> program((10'000'000 - 33) / 2, 0x41);
        text += "VOX00-ZEK Data = " + StreamToHexText(program) + "\r\n[ModuleType 0]\r\n";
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
    const double loadMs = reporter.Ms("BM_LoadSetupFile399/iterations:10");
    if (loadMs < 0)
        return vxbench::PrintNoFigure("setup file load", "under 100 ms");
    const bool met = vxbench::PrintVerdict("setup file load of 399 lines and a long program " +
                                               vxbench::Format("%.1f ms", loadMs),
                                           "under 100 ms", loadMs < 100);
    return met ? 0 : 1;
}
