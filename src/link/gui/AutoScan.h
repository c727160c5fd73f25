#pragma once
// The auto scan: tries every COM port, probes motor addresses on each port that opens and
// reports each motor found as a row (model, serial number, motor firmware, module firmware,
// port, address). Plain logic: the dialog runs it on a worker and shows what it reports.
//
// Threading: Run blocks the calling thread until the scan ends; the sink is called on that
// thread. A worker that runs it can be told to terminate: every port wait then ends at once
// and the scan ends soon after.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace vx {

class VoxProtocolLite;

struct SAutoScanMotorInfo {
    std::int16_t Port = 0;
    std::uint8_t Address = 0;
};

// Grid row (from 1) to the motor it shows.
using TAutoScanRowMap = std::map<int, SAutoScanMotorInfo>;

// The rows of the last finished scan; GUI thread only.
extern TAutoScanRowMap AutoScanRows;

enum class TAutoScanKind { Full, Fast };

// The language texts 1280 + i; the scan uses indices 12 to 20.
constexpr int AutoScanTextCount = 30;
constexpr int AutoScanFirstTextId = 1280;
using TAutoScanTexts = std::array<std::string, AutoScanTextCount>;

enum TAutoScanColumn { acModel = 0, acSerial, acMotorFirmware, acModuleFirmware, acPort, acAddress, acColumnCount };

// What the scan reports as it goes.
class TAutoScanSink {
public:
    virtual ~TAutoScanSink() = default;
    virtual void Status(const std::string& text) = 0;
    // A new row: the grid grows to hold it.
    virtual void RowAdded(int row) = 0;
    virtual void Cell(int row, int column, const std::string& text) = 0;
    // Asked after each probed address: true ends the current port (the skip key was pressed).
    virtual bool TakeSkip() = 0;
};

class TAutoScan {
public:
    static constexpr int FirstPort = 1;
    static constexpr int LastPort = 256;
    static constexpr int DefaultBaud = 19200;
    static constexpr int BroadcastAddress = 255;
    // The full scan: 255 to 250, then 1 to 249. 250 is probed too, so that a second motor on a
    // bus at 250, which does not answer 255, is found.
    static constexpr int FullAddressCount = 255;

    TAutoScan(TAutoScanKind kind, int baud, const TAutoScanTexts& texts, TAutoScanSink& sink);

    // Scans ports FirstPort to LastPort and returns the rows.
    TAutoScanRowMap Run();

    // The n-th address the scan probes (k from 1).
    static int FullScanAddress(int k);

private:
    void ScanPort(int port);
    // Probes one address: identifies the motor there and fills its row; throws when it fails.
    void ProbeAddress(VoxProtocolLite& lite, int port, int address, int& learned);
    // The low word of register 1, after the motor at address was identified.
    std::uint16_t IdentifyAt(VoxProtocolLite& lite, int address);
    int ReadOwnAddress(VoxProtocolLite& lite);
    void FillRow(VoxProtocolLite& lite, int port, int address, std::uint16_t firmwareWord);
    std::string ModuleCellSuffix(int moduleType) const;
    std::string AddressStatus(int port, int address) const;
    const std::string& Text(int index) const { return FTexts[static_cast<std::size_t>(index)]; }

    TAutoScanKind FKind;
    int FBaud;
    TAutoScanTexts FTexts;
    TAutoScanSink& FSink;
    TAutoScanRowMap FRows;
    int FRowCount = 0;
};

} // namespace vx
