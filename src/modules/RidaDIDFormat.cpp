/*
 * Parses a format file's hex text into the 512-byte image and the description. LoadFromFile hands
 * the bytes to LoadFromMemory, whose loop finds the next start character and lets ReadRecord or
 * ReadComment take over from there. They share the cursor FPos; ReadByte and ReadDigit move it on
 * and build the record's sum. An error at any depth leaves through Fail as an exception, and image
 * bytes stored before it stay.
 */
#include "modules/RidaDIDFormat.h"

#include "platform/Errors.h"
#include "platform/FileRead.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vx {
namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr int DataRecord = 0;
constexpr int EndOfDataRecord = 1;

} // namespace

void TRidaDIDFormat::LoadFromFile(const std::string& fileName)
{
    // A folder, a pipe or a device is no format file (and a pipe would block the reading).
    TFileError error;
    const std::optional<std::string> bytes = ReadRegularFile(fileName, error);
    if (!bytes)
        throw TErr(ErrorCode, "Cannot open " + fileName + ": " + error.Reason);
    LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
}

void TRidaDIDFormat::LoadFromMemory(const std::uint8_t* data, std::size_t size)
{
    FText = data;
    // Null data counts as empty input. FImage and FDescription are not reset here, so a further
    // load on the same object writes over the image and appends to the description.
    FSize = data ? size : 0;
    FPos = 0;
    FLineNumber = 1;
    try {
        while (SkipToRecord()) {
            if (FText[FPos++] == ';')
                ReadComment();
            else
                ReadRecord();
        }
    } catch (...) {
        // The text belongs to the caller, and LoadFromFile's buffer dies on return, so the pointer
        // is dropped on both ways out.
        FText = nullptr;
        throw;
    }
    FText = nullptr;
}

std::string TRidaDIDFormat::ListText() const
{
    const int version = GetVersion();
    return "Format " + std::to_string(GetFormatNumber()) + "(Ver " + std::to_string(version >> 4) + "."
        + std::to_string(version & 0x0F) + ")";
}

// Moves to the next ':' or ';', counting the lines passed; false at the end of the input.
bool TRidaDIDFormat::SkipToRecord()
{
    for (; FPos < FSize; ++FPos) {
        const std::uint8_t c = FText[FPos];
        if (c == ':' || c == ';')
            return true;
        if (c == CR)
            ++FLineNumber;
    }
    return false;
}

void TRidaDIDFormat::ReadComment()
{
    const std::size_t start = FPos;
    while (FPos < FSize && FText[FPos] != CR)
        ++FPos;
    // The CR itself is left for SkipToRecord, which counts the line by it.
    FDescription.append(reinterpret_cast<const char*>(FText) + start, FPos - start);
    FDescription += "\r\n";
}

void TRidaDIDFormat::ReadRecord()
{
    FRecordSum = 0;
    const int count = ReadByte();
    const int addressHigh = ReadByte();
    // The high byte is read in a statement of its own because the operands of | have no fixed
    // order. Address digits 01F9 give 0x01F9 = 505, the format number byte.
    const std::size_t address = (static_cast<std::size_t>(addressHigh) << 8) | ReadByte();
    const int type = ReadByte();
    if (type == DataRecord) {
        for (int i = 0; i < count; ++i) {
            const std::size_t index = address + static_cast<std::size_t>(i);
            // Checked byte by byte: a record of 4 bytes at address 510 stores two and then fails
            // at 512.
            if (index >= ImageSize)
                Fail("Buffer overflow loading hexfile");
            FImage[index] = ReadByte();
        }
    } else if (type != EndOfDataRecord) {
        Fail("Unknown hex record type (" + std::string(1, static_cast<char>(type)) + ") in line"
            + std::to_string(FLineNumber));
    }
    // Read only for its effect on FRecordSum. In ":00000001FF" the bytes add up to 1 + 255 = 256,
    // which is 0 in 8 bits.
    ReadByte();
    if (FRecordSum != 0)
        Fail("Checksum error in hexfile in Line " + std::to_string(FLineNumber));
}

std::uint8_t TRidaDIDFormat::ReadByte()
{
    // The first digit is the high nibble; a separate statement makes sure it is read first.
    const int high = ReadDigit();
    const auto value = static_cast<std::uint8_t>((high << 4) | ReadDigit());
    FRecordSum = static_cast<std::uint8_t>(FRecordSum + value);
    return value;
}

// A record cut off by the end of the input fails like a bad digit in its place.
int TRidaDIDFormat::ReadDigit()
{
    if (FPos >= FSize)
        Fail("Error in Line " + std::to_string(FLineNumber));
    const std::uint8_t c = FText[FPos++];
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    Fail("Error in Line " + std::to_string(FLineNumber));
}

void TRidaDIDFormat::Fail(const std::string& text) const
{
    throw TErr(ErrorCode, text);
}

int CompareRidaDidFormats(const TRidaDIDFormat& a, const TRidaDIDFormat& b)
{
    const auto order = [](int x, int y) { return x > y ? 1 : (x < y ? -1 : 0); };
    const int byNumber = order(a.GetFormatNumber(), b.GetFormatNumber());
    return byNumber != 0 ? byNumber : order(a.GetVersion(), b.GetVersion());
}

} // namespace vx
