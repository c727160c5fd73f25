// Numbers of a program on arbitrary bytes, in a stream and in an element's cells: every read
// stays inside what it was given, a failed read moves nothing, and each value written back reads
// as the same value, in no more bytes than it came in unless it is not a number (always a double).
#include "plov/ByteStream.h"
#include "plov/StoredValue.h"
#include "plov/ValueCell.h"
#include "plov/ValueEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool Same(const vx::SStoredValue& a, const vx::SStoredValue& b)
{
    return a.Flag == b.Flag && ((std::isnan(a.Value) && std::isnan(b.Value)) || a.Value == b.Value);
}

void CheckWrittenBack(const vx::SStoredValue& value, std::size_t readLength, std::uint8_t type)
{
    vx::TByteStream written;
    vx::WriteStoredValue(value, written);
    if (type <= vx::vtDouble && !std::isnan(value.Value) && written.Size() > readLength)
        std::abort();
    written.Seek(0);
    vx::SStoredValue again;
    if (!vx::ReadStoredValue(again, written) || written.Position() != written.Size() || !Same(again, value))
        std::abort();
}

void ReadStream(const std::uint8_t* data, std::size_t size)
{
    vx::TByteStream stream(std::vector<std::uint8_t>(data, data + size));
    for (;;) {
        const std::size_t start = stream.Position();
        vx::SStoredValue value{-7.0, 9};
        if (!vx::ReadStoredValue(value, stream)) {
            if (stream.Position() != start || value.Value != -7.0 || value.Flag != 9)
                std::abort();
            return;
        }
        const std::uint8_t type = data[start] & 0x0F;
        const std::size_t length = stream.Position() - start;
        if (length != 1 + vx::ValueByteCount(type) || stream.Position() > size)
            std::abort();
        CheckWrittenBack(value, length, type);
    }
}

void ReadCells(const std::uint8_t* data, std::size_t size)
{
    vx::TElementCells cells{};
    std::copy_n(data, std::min(size, cells.size()), cells.begin());
    std::size_t cursor = 0;
    for (;;) {
        const std::size_t start = cursor;
        std::uint8_t flag = 0;
        double value = 0;
        if (!vx::ReadValueCell(cells, cursor, flag, value)) {
            if (cursor != start)
                std::abort();
            return;
        }
        if (cursor <= start || cursor > cells.size())
            std::abort();
        // Written back at the same place it fits again.
        vx::TElementCells copy = cells;
        std::size_t writeCursor = start;
        const std::uint8_t type = cells[start] & 0x0F;
        if (type <= vx::vtDouble && !std::isnan(value) && (!vx::WriteValueCell(copy, writeCursor, flag, value) || writeCursor > cursor))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadStream(data, size);
    ReadCells(data, size);
    return 0;
}
