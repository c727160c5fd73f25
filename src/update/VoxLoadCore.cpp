/*
 * Reads a container file into checked records and answers questions about its headers and release
 * notes. Loading clears the old contents, tests the first two bytes, then walks the bytes record
 * by record, checking each record's length and CRC before it joins the list. Each header met
 * overwrites the header members, so the last one decides the loader kind; the counts and the
 * length checks that depend on that kind therefore come after the walk. The queries parse the
 * record list again at each call, so their answers change once records have been removed.
 */
#include "update/VoxLoadCore.h"

#include "link/Crc.h"
#include "platform/Errors.h"
#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace vx {

namespace {

constexpr const char* ReadErrorText = "Error reading the file";
constexpr const char* CrcErrorText = "CRC Error in file";
// Kind 8's header block reads a u16 at payload offset 108.
constexpr std::size_t Kind8HeaderLength = 110;

// Covers structural damage too: a cut-off record, an unreadable header and a payload too short for
// its loader kind all end here.
[[noreturn]] void ThrowCrcError()
{
    throw TErr(0, CrcErrorText);
}

// Owns one descriptor. Copying is deleted because two owners would close the same number twice,
// and the second close could hit a file opened in between.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Appends what read gives until the end of the file, a failure or, when limit is set, limit
// bytes in all; a short file leaves the bytes actually read.
void ReadInto(int fd, std::vector<std::uint8_t>& bytes, std::size_t limit = SIZE_MAX)
{
    std::uint8_t chunk[64 * 1024];
    while (bytes.size() < limit) {
        // Capped by what is still missing up to limit, so the two-byte probe leaves the file
        // position right behind those two bytes.
        const std::size_t want = std::min(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        // A signal interrupted the read before any data came; errno is meaningful only after a
        // negative result.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

// The whole file, or false when it does not begin with AA 55 (then only those bytes are read).
bool ReadContainerFile(const std::string& fileName, std::vector<std::uint8_t>& bytes)
{
    TFileError error;
    TReadableFile opened = OpenRegularFile(fileName, error);
    if (!opened.IsOpen())
        throw TErr(0, ReadErrorText);
    // Release hands the descriptor over, so from here on file alone closes it, on the early return
    // as well.
    TFileDescriptor file(opened.Release());
    ReadInto(file.Get(), bytes, 2);
    if (bytes.size() < 2 || bytes[0] != 0xAA || bytes[1] != 0x55)
        return false;
    // The size only saves reallocations; if fstat fails, ReadInto still grows the vector as
    // needed.
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    // Appends behind the two bytes already held, so the vector ends up as the file from its first
    // byte.
    ReadInto(file.Get(), bytes);
    return true;
}

bool IsKnownKind(int kind) { return kind >= 0 && kind <= HighestLoaderKind; }

} // namespace

// FModuleType is left alone: it is set before LoadFile, and SetLoaderKind needs it during the
// walk.
void TVoxLoadCore::ClearContainer()
{
    FRecords.clear();
    FLoaderKind = 0;
    FTarget = 0;
    FVersionWord = 0;
    FHardwareMask = 0;
    FDescription.clear();
    FDescribedHeaderAgrees = true;
}

void TVoxLoadCore::LoadFile(const std::string& fileName)
{
    // Cleared before the file is opened, so a failed open leaves an empty list and not the
    // previous file's records.
    ClearContainer();
    std::vector<std::uint8_t> bytes;
    if (!ReadContainerFile(fileName, bytes))
        return;
    WalkRecords(bytes);
}

void TVoxLoadCore::WalkRecords(const std::vector<std::uint8_t>& bytes)
{
    const std::uint64_t size = bytes.size();
    // Starts at 0 because AA 55 belongs to the first record and is covered by its CRC.
    std::uint64_t offset = 0;
    std::optional<SFirmwareHeader> described;
    std::optional<SFirmwareHeader> last;
    std::size_t lastHeaderLength = 0;
    while (offset < size) {
        const std::uint8_t* at = bytes.data() + offset;
        const std::uint64_t left = size - offset;
        if (left < SFirmwareRecord::HeadSize)
            ThrowCrcError();
        const std::uint64_t length = ReadU32Le(at + 4);
        // Summed in 64 bits: a length field of FFFFFFFF plus head and CRC would wrap to a small
        // number in 32 bits and pass the next test.
        const std::uint64_t whole = SFirmwareRecord::HeadSize + length + SFirmwareRecord::CrcSize;
        if (whole > left || whole > UINT_MAX)
            ThrowCrcError();
        // The CRC taken over a record together with its own stored CRC is 0 when the record is
        // intact, so nothing has to be compared.
        if (Crc16Xmodem(at, static_cast<unsigned>(whole)) != 0)
            ThrowCrcError();
        SFirmwareRecord record;
        record.Bytes.assign(at, at + (whole - SFirmwareRecord::CrcSize));
        if (record.Type() == rtHeader) {
            const std::optional<SFirmwareHeader> header = ReadFirmwareHeader(record);
            if (!header)
                ThrowCrcError();
            TakeHeader(*header);
            // Same choice as GetDescription, the first header of a known kind, while last takes
            // any kind.
            if (!described && IsKnownKind(header->LoaderKind))
                described = header;
            last = header;
            lastHeaderLength = record.Length();
        }
        FRecords.push_back(std::move(record));
        offset += whole;
    }
    // Headers without a known kind among them give false; a file with no header keeps the true set
    // by ClearContainer.
    if (last)
        FDescribedHeaderAgrees = described && SameFirmware(*described, *last);
    FFixFirstBlock = false;
    FFirstBlockFixed = false;
    FBlocksDone = 0;
    FEppDone = 0;
    CountRecords();
    CheckLoaderLengths(lastHeaderLength);
}

void TVoxLoadCore::TakeHeader(const SFirmwareHeader& header)
{
    // Must precede SetLoaderKind, which derives the boot settings from FTarget.
    FTarget = header.Target;
    SetLoaderKind(header.LoaderKind);
    FVersionWord = header.VersionWord;
    FDescription = header.Description;
    FHardwareMask = header.HardwareMask;
}

void TVoxLoadCore::CountRecords()
{
    FFlashCount = FEppCount = FTextPartCount = FBinaryPartCount = 0;
    for (const SFirmwareRecord& record : FRecords) {
        switch (record.Type()) {
        case rtFlashBlock: ++FFlashCount; break;
        case rtEppBlock: ++FEppCount; break;
        case rtTextPart: ++FTextPartCount; break;
        case rtBinaryPart: ++FBinaryPartCount; break;
        default: break;
        }
    }
}

// Lengths the loader relies on later: an erase names its block in the first payload byte; the
// block writers of kinds 0, 3, 4 and 5 announce L - 2 bytes.
void TVoxLoadCore::CheckLoaderLengths(std::size_t lastHeaderLength) const
{
    // Uses the kind of the last header for all records, including those before it. Without a
    // header the kind is 0, so the block check applies then too.
    const bool blockCheckKind = FLoaderKind == 0 || FLoaderKind == 3 || FLoaderKind == 4 || FLoaderKind == 5;
    for (const SFirmwareRecord& record : FRecords) {
        if (record.Type() == rtErase && record.Length() == 0)
            ThrowCrcError();
        // A length of 1 would make the announced L - 2 negative.
        if (blockCheckKind && record.Type() == rtFlashBlock && record.Length() < 2)
            ThrowCrcError();
    }
    if (FLoaderKind == 8 && lastHeaderLength < Kind8HeaderLength)
        ThrowCrcError();
}

const SFirmwareRecord* TVoxLoadCore::GetRecord(int index) const
{
    // The negative test comes first, since the cast would turn -1 into a huge index. The pointer
    // returned must not be kept across a change of the list.
    if (index < 0 || static_cast<std::size_t>(index) >= FRecords.size())
        return nullptr;
    return &FRecords[static_cast<std::size_t>(index)];
}

std::string TVoxLoadCore::GetDescription() const
{
    for (const SFirmwareRecord& record : FRecords) {
        if (record.Type() != rtHeader)
            continue;
        const std::optional<SFirmwareHeader> header = ReadFirmwareHeader(record);
        if (header && IsKnownKind(header->LoaderKind))
            return header->Description + " Version " + HeaderVersionText(*header);
    }
    return "No description";
}

std::optional<std::string_view> TVoxLoadCore::FindReleaseNotes() const
{
    // The view points into the record's own bytes and dies with it, at the next LoadFile or when
    // the record is removed. GetReleaseNotes returns a copy instead.
    for (const SFirmwareRecord& record : FRecords)
        if (record.Type() == rtReleaseNotes)
            return std::string_view(reinterpret_cast<const char*>(record.Payload()), record.Length());
    return std::nullopt;
}

std::string TVoxLoadCore::GetReleaseNotes() const
{
    for (auto it = FRecords.rbegin(); it != FRecords.rend(); ++it)
        if (it->Type() == rtReleaseNotes)
            return std::string(reinterpret_cast<const char*>(it->Payload()), it->Length());
    return {};
}

} // namespace vx
