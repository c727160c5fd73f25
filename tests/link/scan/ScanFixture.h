#pragma once
// Simulated motors on pseudo-terminals mapped to COM ports, for the scan's tests.
#include "ScopedEnv.h"
#include "SimLine.h"
#include "SimScanPeers.h"
#include "link/gui/AutoScan.h"

#include <memory>
#include <string>
#include <vector>

namespace vxtest {

// One pseudo-terminal line reachable as COM n; its first motor answers nothing until set up.
struct TScanLine {
    explicit TScanLine(int comPort);
    vxsim::TSimMotor& Motor(std::size_t index = 0) { return *Line->Motor(index); }
    // The addresses probed (register-1 reads), in order, each run of equal ones counted once.
    std::vector<int> ProbedAddresses() const;
    // Whether a register-1 read was sent to address.
    bool Probed(int address) const;

    int ComPort;
    std::unique_ptr<vxsim::TSimLine> Line;
    TScopedEnv Mapping;
};

// A small servo (family 0, Vox140) with no module: '_' answers type 0.
void MakeSmallServo(vxsim::TSimMotor& motor, int ownAddress, int serial, std::uint16_t firmwareWord);
// A family-17 stepper (RUK341) carrying an Ethernet module (type 52) of the given version.
void MakeStepperWithEthernet(vxsim::TSimMotor& motor, int ownAddress, int serial, std::uint32_t moduleVersion);

// The texts the tests give the scan (language ids 1280 + i).
vx::TAutoScanTexts TestTexts();

// Records what a scan reports, for scans run on the test's own thread.
class TRecordingScanSink : public vx::TAutoScanSink {
public:
    void Status(const std::string& text) override { Statuses.push_back(text); }
    void RowAdded(int row) override { Rows.push_back(row); }
    void Cell(int row, int column, const std::string& text) override;
    bool TakeSkip() override { return false; }
    // The last text of a cell ("" when never set).
    std::string CellText(int row, int column) const;

    std::vector<std::string> Statuses;
    std::vector<int> Rows;
    std::vector<std::vector<std::string>> Cells;  // [row - 1][column]
};

} // namespace vxtest
