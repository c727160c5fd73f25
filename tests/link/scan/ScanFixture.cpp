/*
 * Builds the simulated lines a scan runs on and reads back what it did. A TScanLine points a COM
 * port's environment variable at a pseudo-terminal whose first motor is silent; MakeSmallServo or
 * MakeStepperWithEthernet then clears that fault and fills in identity and module data. After the
 * scan, ProbedAddresses picks the identity reads out of the recorded frames, and
 * TRecordingScanSink holds the grid texts.
 */
#include "ScanFixture.h"

namespace vxtest {

// Members are built in the order of their declaration, so Line exists when Mapping asks it for the
// slave path.
TScanLine::TScanLine(int comPort)
    : ComPort(comPort),
      Line(vxsim::TSimLine::OnPty()),
      Mapping("VELTRIX_COM" + std::to_string(comPort), Line->SlavePath())
{
    Motor().SetFault({vxsim::TSimFault::Silence});
}

std::vector<int> TScanLine::ProbedAddresses() const
{
    std::vector<int> addresses;
    for (const vxsim::TSimFrame& frame : Line->Frames()) {
        if (frame.Command != 'P' || frame.Params.size() < 2 || frame.Params[1] != 1)
            continue;
        // Retries on one address come in succession and merge into one entry; an address that is
        // probed again after another one is listed again.
        if (addresses.empty() || addresses.back() != frame.Params[0])
            addresses.push_back(frame.Params[0]);
    }
    return addresses;
}

bool TScanLine::Probed(int address) const
{
    for (int a : ProbedAddresses())
        if (a == address)
            return true;
    return false;
}

void MakeSmallServo(vxsim::TSimMotor& motor, int ownAddress, int serial, std::uint16_t firmwareWord)
{
    motor.ClearFault();
    vxsim::SetScanIdentity(motor, {0, ownAddress, 3, serial, firmwareWord});
    motor.SetRegister(105, 0);
    vxsim::FitModuleStatus(motor, {0});
}

void MakeStepperWithEthernet(vxsim::TSimMotor& motor, int ownAddress, int serial, std::uint32_t moduleVersion)
{
    motor.ClearFault();
    vxsim::SetScanIdentity(motor, {17, ownAddress, 82, serial, 0x0031});
    motor.SetRegister(168, 52);
    vxsim::FitInfoBlock(motor, moduleVersion);
}

vx::TAutoScanTexts TestTexts()
{
    vx::TAutoScanTexts texts;
    const char* words[] = {"Auto COM port scan", "Model", "Serial no.", "Motor firmware", "Module firmware", "Port",
                           "Address", "Status:", "&Fast Scan", "&Scan all", "Se&lect", "E&xit", "Scanning",
                           "COM", "address", "baud", "Hit any key to skip to the next port", "Scan finished",
                           "Module", "None", "-"};
    for (std::size_t i = 0; i < std::size(words); ++i)
        texts[i] = words[i];
    return texts;
}

void TRecordingScanSink::Cell(int row, int column, const std::string& text)
{
    // Rows arrive counted from 1; writing row 3 first creates rows 1 and 2 with empty texts. The
    // column is taken as valid.
    if (Cells.size() < static_cast<std::size_t>(row))
        Cells.resize(static_cast<std::size_t>(row), std::vector<std::string>(vx::acColumnCount));
    Cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)] = text;
}

std::string TRecordingScanSink::CellText(int row, int column) const
{
    if (row < 1 || Cells.size() < static_cast<std::size_t>(row))
        return {};
    return Cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)];
}

} // namespace vxtest
