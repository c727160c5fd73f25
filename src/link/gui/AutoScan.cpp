/*
 * Goes through the COM ports one at a time, asks the candidate addresses on each for a motor and
 * turns an answer into a row. Errors are caught per address and per port, so a silent address or a
 * port that does not open does not stop the scan. Results leave by two ways: cell by cell to the
 * sink while the scan runs, and as a map of row to port and address at the end. A motor found
 * through address 255 passes its own address back to the port loop, which then leaves that address
 * out.
 */
#include "link/gui/AutoScan.h"

#include "link/VoxProtocolLite.h"
#include "platform/Worker.h"

namespace vx {

TAutoScanRowMap AutoScanRows;

namespace {

// The fast scan takes the first two addresses of the full scan's order, 255 and 254.
constexpr int FastAddressCount = 2;
constexpr int FastIdentifyAttempts = 2;

// The name tables use the same rule for the firmware text; the two must change together.
bool IsServoFamily(int family)
{
    return family >= 6 && family <= 126 && (family - 6) % 8 == 0;
}

struct TRowRegisters {
    int Serial;
    int SerialType;
    int Model;
    int ModelType;
};

// The serial number and model registers of a family; false for a family without them.
bool RowRegistersOf(int family, TRowRegisters& regs)
{
    if (family == 0)
        regs = {154, VoxProtocolLite::rt32, 153, VoxProtocolLite::rtU16};
    else if (family == 1 || family == 17)
        regs = {152, VoxProtocolLite::rt32, 151, VoxProtocolLite::rtU16};
    else if (IsServoFamily(family))
        regs = {204, VoxProtocolLite::rt32, 203, VoxProtocolLite::rt32};
    else
        return false;
    return true;
}

} // namespace

// The texts are copied, but the sink is kept by reference and must outlive this object.
TAutoScan::TAutoScan(TAutoScanKind kind, int baud, const TAutoScanTexts& texts, TAutoScanSink& sink)
    : FKind(kind), FBaud(baud == 0 ? DefaultBaud : baud), FTexts(texts), FSink(sink)
{
}

int TAutoScan::FullScanAddress(int k)
{
    constexpr int TopAddresses = 6;  // 255 to 250
    // k = 6 gives 256 - 6 = 250, k = 7 gives 1 and k = 255 gives 249.
    return k <= TopAddresses ? BroadcastAddress + 1 - k : k - TopAddresses;
}

TAutoScanRowMap TAutoScan::Run()
{
    FRows.clear();
    FRowCount = 0;
    for (int port = FirstPort; port <= LastPort && !CurrentWorkerTerminated(); ++port) {
        try {
            ScanPort(port);
        } catch (...) {
            // The next port.
        }
    }
    return FRows;
}

void TAutoScan::ScanPort(int port)
{
    VoxProtocolLite lite(port, FBaud);
    // A failure to open leaves ScanPort and Run goes on with the next port. Once the port is open,
    // exceptions are swallowed below so that Close is reached.
    lite.Open();
    try {
        FSink.Status(FKind == TAutoScanKind::Full ? Text(13) + " " + std::to_string(port)
                                                  : Text(13) + std::to_string(port));
        int learned = 0;
        const int count = FKind == TAutoScanKind::Full ? FullAddressCount : FastAddressCount;
        for (int k = 1; k <= count && !CurrentWorkerTerminated(); ++k) {
            const int address = FullScanAddress(k);
            // This motor already has a row from address 255; probing it again would list it twice.
            // 0 means that no address was learned.
            if (learned != 0 && address == learned)
                continue;
            try {
                ProbeAddress(lite, port, address, learned);
            } catch (...) {
                // A silent or failing address is skipped; a row already made keeps its cells.
            }
            if (FSink.TakeSkip())
                break;
        }
    } catch (...) {
    }
    lite.Close();
}

std::string TAutoScan::AddressStatus(int port, int address) const
{
    const std::string baud = std::to_string(FBaud);
    if (FKind == TAutoScanKind::Full)
        return "Checking COM" + std::to_string(port) + ", address " + std::to_string(address) + ", Baudrate: " + baud
            + "     Hit any key to skip to the next COM port.";
    return Text(13) + std::to_string(port) + ", " + Text(14) + " " + std::to_string(address) + " , " + Text(15) + " "
        + baud + " " + "     " + Text(16);
}

std::uint16_t TAutoScan::IdentifyAt(VoxProtocolLite& lite, int address)
{
    const auto a = static_cast<std::uint8_t>(address);
    const int attempts = FKind == TAutoScanKind::Full ? 1 : FastIdentifyAttempts;
    for (int attempt = 1;; ++attempt) {
        try {
            // This read proves that something answers. Identify alone would not: it turns a silent
            // register 1 into family 0 and returns normally.
            const auto word = static_cast<std::uint16_t>(lite.ReadRegister(a, 1, VoxProtocolLite::rtU16));
            lite.Identify(a);
            return word;
        } catch (...) {
            // The last attempt passes its exception on, so the loop ends by a return or a throw.
            if (attempt == attempts)
                throw;
        }
    }
}

void TAutoScan::ProbeAddress(VoxProtocolLite& lite, int port, int address, int& learned)
{
    FSink.Status(AddressStatus(port, address));
    const std::uint16_t firmwareWord = IdentifyAt(lite, address);
    if (address == BroadcastAddress) {
        // Set before the row is filled, so that a motor whose row is cut short by an exception is
        // not probed again. The later reads then go to the motor's own address instead of 255.
        learned = ReadOwnAddress(lite);
        address = learned;
    }
    FillRow(lite, port, address, firmwareWord);
}

int TAutoScan::ReadOwnAddress(VoxProtocolLite& lite)
{
    const int family = lite.GetFamily();
    int value;
    if (family == 0)
        value = lite.ReadRegister(BroadcastAddress, 156, VoxProtocolLite::rtU16);
    else if (family == 1)
        value = lite.ReadRegister(BroadcastAddress, 150, VoxProtocolLite::rtU16);
    else if (family == 17)
        value = lite.ReadRegister(BroadcastAddress, 150, VoxProtocolLite::rt32);
    else if (IsServoFamily(family))
        value = lite.ReadRegister(BroadcastAddress, 202, VoxProtocolLite::rt32);
    else
        return 0;
    // An address is one byte: a register value of 0x0105 gives 5.
    return value & 0xFF;
}

std::string TAutoScan::ModuleCellSuffix(int moduleType) const
{
    // An unknown type adds nothing in the fast scan, while the full scan shows text 19 in its
    // place.
    if (FKind == TAutoScanKind::Fast)
        return ScanFastModuleSuffix(moduleType);
    const std::string name = ScanModuleName(moduleType);
    return " " + Text(18) + ": " + (name.empty() ? Text(19) : name);
}

void TAutoScan::FillRow(VoxProtocolLite& lite, int port, int address, std::uint16_t firmwareWord)
{
    // The row is counted, announced and mapped before any register read, so a read that throws
    // leaves a partly filled row and its number is not used again.
    const int row = ++FRowCount;
    FSink.RowAdded(row);
    FRows[row] = SAutoScanMotorInfo{static_cast<std::int16_t>(port), static_cast<std::uint8_t>(address)};
    FSink.Cell(row, acPort, "COM" + std::to_string(port));
    FSink.Cell(row, acAddress, std::to_string(address));
    std::string model = lite.GetFamilyName();
    // A first value from the family alone; the cell is written again at the end, once model and
    // module are known.
    FSink.Cell(row, acModel, model);

    const int family = lite.GetFamily();
    const auto a = static_cast<std::uint8_t>(address);
    int modelCode = 0;
    TRowRegisters regs{};
    if (RowRegistersOf(family, regs)) {
        FSink.Cell(row, acSerial, std::to_string(lite.ReadRegister(a, static_cast<std::uint8_t>(regs.Serial), regs.SerialType)));
        modelCode = lite.ReadRegister(a, static_cast<std::uint8_t>(regs.Model), regs.ModelType);
        FSink.Cell(row, acMotorFirmware, ScanMotorFirmwareText(family, firmwareWord, lite.IsBeta()));
    }
    // Without model registers the code stays 0, which has no name, and the family name is kept.
    const std::string modelName = ScanModelName(modelCode);
    if (!modelName.empty())
        model = modelName;

    const bool noModule = !lite.FModuleValid || (modelCode >= 64 && modelCode <= 79);
    if (noModule) {
        FSink.Cell(row, acModuleFirmware, Text(20));
    } else {
        // In the fast scan, model code 12 with module type 52 becomes "Vox400 + VOX00-EIx".
        model += ModuleCellSuffix(lite.ModuleType());
        FSink.Cell(row, acModuleFirmware, lite.GetModuleFirmwareText());
    }
    FSink.Cell(row, acModel, model);
}

} // namespace vx
