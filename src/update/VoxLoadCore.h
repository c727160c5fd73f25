#pragma once
// The container side of the firmware loader: the records of one container file, its header
// and the boot settings of its loader kind. The loader thread holds one and consumes its
// records; the firmware dialog keeps another only to read files for its index.
//
// Threading: not synchronised; used by one thread at a time (the GUI thread while it loads a
// file, the loader thread while it runs).
#include "update/FirmwareHeader.h"
#include "update/FirmwareRecord.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

class TVoxLoadCore {
public:
    // Replaces the records with those of the file and sets the header members. Throws TErr:
    // "Error reading the file" when it cannot be opened, "CRC Error in file" for a damaged
    // record (the records before it stay). A file that does not begin with AA 55 has no
    // records and is no error.
    void LoadFile(const std::string& fileName);

    // The record at that position of the list; null outside it.
    const SFirmwareRecord* GetRecord(int index) const;
    // The first header of a known kind as description and version, or "No description".
    std::string GetDescription() const;
    // The payload of the first release-notes record; none when there is none.
    std::optional<std::string_view> FindReleaseNotes() const;
    // The payload of the last release-notes record; empty when there is none.
    std::string GetReleaseNotes() const;

    // Sets FLoaderKind and the kind's boot settings from FTarget and FModuleType.
    void SetLoaderKind(int kind);

    // Records in file order, each without its CRC; the loader removes them as it uses them.
    std::deque<SFirmwareRecord> FRecords;

    // From the header record; with several headers the last one.
    int FLoaderKind = 0;
    int FTarget = 0;
    std::uint32_t FVersionWord = 0;
    std::uint32_t FHardwareMask = 0;
    std::string FDescription;
    // False when the header GetDescription shows is not the firmware the header members name
    // (a later header differs in kind, target, version word or description): not to be run.
    bool FDescribedHeaderAgrees = true;

    // Records of types 2, 4, 6 and 7.
    int FFlashCount = 0;
    int FEppCount = 0;
    int FTextPartCount = 0;
    int FBinaryPartCount = 0;

    // Progress of a run; LoadFile clears them.
    int FBlocksDone = 0;
    int FEppDone = 0;
    bool FFixFirstBlock = false;
    bool FFirstBlockFixed = false;

    // The module fitted in the motor, set before LoadFile; it picks kind 1's wake command.
    int FModuleType = 0;

    // Boot settings of the loader kind.
    int FBootBaud = 0;
    int FSyncByte = 0;
    int FSyncReply = 0;
    int FEnterBootCommand = 0;

private:
    void ClearContainer();
    void WalkRecords(const std::vector<std::uint8_t>& bytes);
    void TakeHeader(const SFirmwareHeader& header);
    void CountRecords();
    void CheckLoaderLengths(std::size_t lastHeaderLength) const;
};

} // namespace vx
