// Resolving jump targets to addresses and shortening the long jumps whose distance fits a byte.
#include "plov/PlovCode.h"

#include "plov/HexText.h"


namespace vx {

namespace {

bool IsLongJump(const CodeRecord& record)
{
    return record.IsJump && record.Bytes.size() == 3;
}

} // namespace

void TPlovCode::FillElementMap()
{
    int next = -1;
    for (int element = static_cast<int>(FElementMap.size()) - 1; element >= 0; --element) {
        if (FElementMap[element] >= 0) {
            next = FElementMap[element];
            continue;
        }
        FElementMap[element] = next;
        if (next >= 0)
            AppendLog("Nonexisting OriginalIndex moved to next element! (" + std::to_string(element) + "=" +
                      Hex(static_cast<unsigned>(next), 3) + ")\r\n");
    }
}

int TPlovCode::TargetAddress(const CodeRecord& record) const
{
    const int element = record.TargetElement;
    if (element < 0 || element > FElementCount || FElementMap[element] < 0)
        return FCodeLength - 1;  // the final end of program
    return FRecords[FElementMap[element]].Address + record.TargetOffset;
}

void TPlovCode::UpdateJumpOperands()
{
    for (CodeRecord& record : FRecords) {
        if (!record.IsJump)
            continue;
        const int target = TargetAddress(record);
        if (IsLongJump(record)) {
            record.Bytes[1] = static_cast<std::uint8_t>(target & 0xFF);
            record.Bytes[2] = static_cast<std::uint8_t>((target >> 8) & 0xFF);
        } else {
            record.Bytes[1] = static_cast<std::uint8_t>(target - record.Address - 2);
        }
    }
}

bool TPlovCode::ShortenOneJump(std::size_t index)
{
    CodeRecord& jump = FRecords[index];
    // The target from the addresses as they stand now: jumps shortened earlier in this pass moved it.
    int distance = TargetAddress(jump) - jump.Address - 3;
    if (distance < 0)
        distance += 1;
    if (distance < -127 || distance > 126)
        return false;
    jump.Bytes = {static_cast<std::uint8_t>(jump.Bytes[0] - 1), static_cast<std::uint8_t>(distance)};
    FCodeLength = static_cast<std::uint16_t>(FCodeLength - 1);
    for (std::size_t later = index + 1; later < FRecords.size(); ++later)
        FRecords[later].Address = static_cast<std::uint16_t>(FRecords[later].Address - 1);
    AppendLog(" Jump Command at 0x" + Hex(jump.Address, 4) + " changed to short\r\n");

    for (CodeRecord& other : FRecords) {
        if (!other.IsJump || other.TargetElement != jump.Element || other.TargetElement < 0 ||
            other.TargetElement > FElementCount || FElementMap[other.TargetElement] < 0)
            continue;
        const int targetPoint = FRecords[FElementMap[other.TargetElement]].Address + other.TargetOffset;
        if (targetPoint > jump.Address && other.TargetOffset > 0) {
            other.TargetOffset = static_cast<std::uint8_t>(other.TargetOffset - 1);
            AppendLog(" Offset for jump command at 0x" + Hex(other.Address, 4) + " moved 1 back!!!\r\n");
        }
    }
    return true;
}

bool TPlovCode::ShortenJumps()
{
    bool shortened = false;
    for (std::size_t i = 0; i < FRecords.size(); ++i)
        if (IsLongJump(FRecords[i]) && ShortenOneJump(i))
            shortened = true;
    return shortened;
}

void TPlovCode::Link()
{
    if (const std::string path = PlovCodeLogPath(); !path.empty()) {
        FLog = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
        if (!*FLog)
            FLog.reset();
    }
    FillElementMap();
    AppendLog("\r\nProgram without long jumps, and without destinations:\r\n");
    DumpToLog();
    bool shortened = true;
    while (shortened) {
        AppendLog("\r\nUpdating Addresses in jump commands...\r\n");
        UpdateJumpOperands();
        DumpToLog();
        AppendLog("\r\nSearching for replacable long jumps...\r\n");
        shortened = ShortenJumps();
    }
    AppendLog("None found :D");
    FLog.reset();
}

} // namespace vx
