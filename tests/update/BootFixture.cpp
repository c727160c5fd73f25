/*
 * Runs boot protocol operations on a worker thread against a simulated boot loader and records
 * what they return, throw and post. Start connects loader, port and protocol; Begin then launches
 * an operation, and Finish waits for it and hands back the outcome. The worker writes the outcome
 * while the test thread collects the statuses, so both are complete only after Finish. Run does
 * the two steps in one.
 */
#include "BootFixture.h"

#include "WaitUntil.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"
#include "platform/Worker.h"

namespace vxtest {

namespace {

// Marks the end of the message queue in Finish, so it must differ from every code the protocol
// posts.
constexpr std::uint32_t DrainedCode = vx::WM_USER + 999;
constexpr unsigned PortBuffer = 10000;

TStatus StatusOf(const vx::TMessage& message)
{
    // A message without a run payload gets run id 0.
    const auto* run = message.PayloadAs<vx::SFirmwareRun>();
    return {static_cast<int>(message.WParam), static_cast<int>(message.LParam), run ? run->Id : 0};
}

} // namespace

std::string Describe(const TBootOutcome& outcome)
{
    switch (outcome.Kind) {
    case TBootOutcome::Returned: return "returned " + std::to_string(outcome.Value);
    case TBootOutcome::Err: return "TErr \"" + outcome.Message + "\"";
    case TBootOutcome::SerErr: return "TSerErr \"" + outcome.Message + "\"";
    default: return "something else";
    }
}

BootTest::BootTest()
{
    FTarget.OnCode(vx::WM_VX_FWSTATUS, [this](vx::TMessage& m) { FStatuses.push_back(StatusOf(m)); });
    FTarget.OnCode(vx::WM_VX_FWCURRENTVERSION, [this](vx::TMessage& m) { FVersions.push_back(StatusOf(m)); });
}

BootTest::~BootTest()
{
    // A test may leave while its operation still runs. The worker uses the protocol and the
    // outcome, so it has to end before the members are destroyed.
    if (FWorker) {
        FWorker->Terminate();
        FWorker->WaitFor(-1);
    }
}

void BootTest::Start(int kind, int baud)
{
    // The old protocol owns the previous port, so it goes first, before a new loader is installed
    // and the same COM port is opened again.
    FProtocol.reset();
    FBoot = vxsim::TSimBootLoader::Install(*FLine, kind, baud);
    // A loaded container keeps the kind from its own header; only an empty one takes the kind
    // given here.
    if (FContainer.FRecords.empty())
        FContainer.SetLoaderKind(kind);
    auto port = std::make_unique<vx::TSerCom>(BootComPort, baud, PortBuffer, 0);
    port->Open();
    FProtocol = std::make_unique<vx::TVoxLoadProtocol>(FContainer, FTarget.Id(), std::move(port));
}

void BootTest::Load(const TContainerBuilder& container)
{
    const std::string file = (FDir / ("c" + std::to_string(FFiles++) + ".vaf")).string();
    container.WriteTo(file);
    FContainer.LoadFile(file);
}

void BootTest::Begin(const std::function<int(vx::TVoxLoadProtocol&)>& operation)
{
    FOutcome = {};
    // The operation is captured by copy because Begin returns while the worker is still using it.
    // Exceptions are caught inside the thread and turned into an outcome the test can compare.
    FWorker = std::make_unique<vx::TFunctionWorker>([this, operation](vx::TWorker&) {
        try {
            FOutcome.Value = operation(*FProtocol);
        } catch (const vx::TErr& e) {
            FOutcome.Kind = TBootOutcome::Err;
            FOutcome.Message = e.Message;
        } catch (const vx::TSerErr& e) {
            FOutcome.Kind = TBootOutcome::SerErr;
            FOutcome.Message = e.Message;
        } catch (...) {
            FOutcome.Kind = TBootOutcome::Other;
        }
    });
    FWorker->Start();
}

TBootOutcome BootTest::Finish(int boundMs)
{
    const bool ended = WaitUntil([&] { return FWorker->Finished(); }, boundMs);
    EXPECT_TRUE(ended) << "the operation did not end within " << boundMs << " ms";
    if (!ended) {
        // After a timeout the worker is still stopped and joined, so nothing writes the outcome
        // while it is being returned.
        FWorker->Terminate();
        FWorker->WaitFor(-1);
    }
    // Posted after the worker's last message: once it is here, every status is.
    bool drained = false;
    FTarget.OnCode(DrainedCode, [&](vx::TMessage&) { drained = true; });
    vx::PostMessage(FTarget.Id(), DrainedCode, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return drained; }, 10000));
    FWorker.reset();
    return FOutcome;
}

TBootOutcome BootTest::Run(const std::function<int(vx::TVoxLoadProtocol&)>& operation, int boundMs)
{
    Begin(operation);
    return Finish(boundMs);
}

std::vector<std::vector<std::uint8_t>> BootTest::FrameBytes() const
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (const auto& frame : FBoot->Frames())
        frames.push_back(frame.Bytes);
    return frames;
}

std::vector<int> BootTest::StatusCodes() const
{
    std::vector<int> codes;
    for (const TStatus& s : FStatuses)
        codes.push_back(s.Code);
    return codes;
}

} // namespace vxtest
