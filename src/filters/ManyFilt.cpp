/*
 * Holds a filter table as raw bytes and turns a seven-part index into the address of a record.
 * Loading reads the file, then checks that the header's record size and dimensions account for
 * every byte. The members are filled only after all checks pass, so lookups never see a
 * half-accepted table.
 */
#include "filters/ManyFilt.h"

#include "platform/Errors.h"
#include "platform/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace vx {

namespace {

// Three 16-bit values and then twelve dimension entries: 6 + 24 bytes.
constexpr std::size_t HeaderBytes = 30;

// Low byte first on any host: FF FF gives -1. The caller ensures that both bytes exist.
std::int16_t Int16At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

std::string ManyFiltSizeMessage(const std::string& fileName)
{
    return "Incorrect size of file <" + fileName + ">";
}

void CManyFilt::Clear()
{
    Data.clear();
    Data.shrink_to_fit();
    Dimensions = {};
    RecordSize = 0;
    FileSize = 0;
    Loaded = false;
}

void CManyFilt::Load(const std::string& fileName)
{
    if (Loaded)
        return;
    TFileError error;
    // No valid table reaches the size an int32 can count.
    const std::optional<std::string> content =
        ReadRegularFile(fileName, error, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()));
    if (!content && error.Code == EFBIG) {
        Clear();
        throw Exception(ManyFiltSizeMessage(fileName));
    }
    if (!content)
        throw Exception("Cannot open file \"" + fileName + "\". " + error.Reason);
    std::vector<std::uint8_t> bytes(content->begin(), content->end());
    LoadBytes(std::move(bytes), fileName);
}

void CManyFilt::LoadBytes(std::vector<std::uint8_t> bytes, const std::string& fileName)
{
    if (Loaded)
        return;
    Clear();
    if (bytes.size() < HeaderBytes || bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Exception(ManyFiltSizeMessage(fileName));
    const std::int32_t recordSize = Int16At(bytes, 0);
    TBlock dims{};
    for (std::size_t k = 0; k < dims.size(); ++k)
        dims[k] = Int16At(bytes, 6 + 2 * k);
    // A zero here means a single entry; left as is, it would fail the check below.
    for (int k : {6, 7})
        if (dims[k] == 0)
            dims[k] = 1;
    bool valid = recordSize >= MinRecordSize;
    for (int k = 1; k <= 7 && valid; ++k)
        valid = dims[k] >= 1;
    // The product stops growing once it passes what the file could hold, so it cannot overflow.
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    std::int64_t records = 1;
    for (int k = 1; k <= 7 && valid; ++k) {
        records *= dims[k];
        // The extra one is the header, which fills a whole record. Dimensions 2 and 3 with
        // 128-byte records need (6 + 1) * 128 = 896 bytes; 900 passes here but fails the exact
        // comparison below.
        valid = records + 1 <= size / recordSize;
    }
    if (!valid || (records + 1) * recordSize != size)
        throw Exception(ManyFiltSizeMessage(fileName));
    Data = std::move(bytes);
    FileSize = static_cast<std::int32_t>(size);
    RecordSize = recordSize;
    Dimensions = dims;
    Loaded = true;
}

// Part 4 varies fastest, then 3, 2, 1, 6, 5 and 7. With dimension 4 of 2, parts 4 and 3 of 1 and 2
// and the rest 0 give 1 + 2 * 2 = 5.
std::int64_t CManyFilt::LinearIndex(const TBlock& i) const
{
    const TBlock& d = Dimensions;
    const std::int64_t inner = i[6] + std::int64_t{d[6]} * (i[5] + std::int64_t{d[5]} * i[7]);
    return i[4] + std::int64_t{d[4]} * (i[3] + std::int64_t{d[3]} * (i[2] + std::int64_t{d[2]} * (i[1] + d[1] * inner)));
}

const std::uint8_t* CManyFilt::RecordAt(const TBlock& index) const
{
    if (!Loaded)
        return nullptr;
    // Each part is checked, because one beyond its dimension could still yield a number inside the
    // table and return another record.
    for (int k = 1; k <= 7; ++k)
        if (index[k] < 0 || index[k] >= Dimensions[k])
            return nullptr;
    return Data.data() + (LinearIndex(index) + 1) * RecordSize;
}

std::string CManyFilt::VersionText() const
{
    if (!Loaded)
        return {};
    return std::to_string(Int16At(Data, 2)) + "." + std::to_string(Int16At(Data, 4));
}

} // namespace vx
