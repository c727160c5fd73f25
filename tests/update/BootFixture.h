#pragma once
// The boot protocol against the simulated boot loader on a pseudo-terminal mapped to a COM
// port: the operations run on a worker of the test's own, the status messages are recorded.
#include "ContainerBuilder.h"
#include "RecordingTarget.h"
#include "ScopedEnv.h"
#include "SimBootLoader.h"
#include "SimLine.h"
#include "TempDir.h"
#include "platform/Worker.h"
#include "update/VoxLoadProtocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

constexpr int BootComPort = 9;

// A posted status: code, value and the run id its payload carries (0: none).
struct TStatus {
    int Code = 0;
    int Value = 0;
    std::uint64_t Run = 0;
    bool operator==(const TStatus&) const = default;
};

// What an operation did: returned a value or threw.
struct TBootOutcome {
    enum TKind { Returned, Err, SerErr, Other } Kind = Returned;
    int Value = 0;
    std::string Message;
};
std::string Describe(const TBootOutcome& outcome);

class BootTest : public ::testing::Test {
protected:
    BootTest();
    ~BootTest() override;

    // A boot loader of the kind listening at baud, the port opened at the same rate, the
    // container core set to the kind.
    void Start(int kind, int baud);
    // Loads a built container into the container core (its header sets the kind).
    void Load(const TContainerBuilder& container);
    // Runs the operation on a worker and waits for it and for every message it posted.
    TBootOutcome Run(const std::function<int(vx::TVoxLoadProtocol&)>& operation, int boundMs = 60000);
    // Starts the operation on a worker and returns at once; Finish waits for it.
    void Begin(const std::function<int(vx::TVoxLoadProtocol&)>& operation);
    TBootOutcome Finish(int boundMs = 60000);

    // The frames the boot loader got, each as its bytes.
    std::vector<std::vector<std::uint8_t>> FrameBytes() const;
    std::vector<TStatus> Statuses() const { return FStatuses; }
    std::vector<int> StatusCodes() const;

    std::unique_ptr<vxsim::TSimLine> FLine = vxsim::TSimLine::OnPty();
    TScopedEnv FMapping{"VELTRIX_COM" + std::to_string(BootComPort), FLine->SlavePath()};
    std::shared_ptr<vxsim::TSimBootLoader> FBoot;
    vx::TVoxLoadCore FContainer;
    std::unique_ptr<vx::TVoxLoadProtocol> FProtocol;
    TRecordingTarget FTarget;
    TTempDir FDir;
    std::vector<TStatus> FStatuses;
    std::vector<TStatus> FVersions;
    std::unique_ptr<vx::TFunctionWorker> FWorker;
    TBootOutcome FOutcome;
    int FFiles = 0;
};

} // namespace vxtest
