/*
 * Builds filter data files in memory for the tests and puts them on disk. A shape gives the record
 * size, version, dimensions and a predicate; MakeFilterFile takes a zeroed buffer with its header
 * from MakeFilterHeader, then sets one byte in each record the predicate picks. The header
 * occupies one whole record slot, so the data starts a record size into the file. LargeShape and
 * SmallShape supply the two layouts, which differ in dimensions and in where the mark lies.
 */
#include "FilterFiles.h"

#include <fstream>
#include <stdexcept>

namespace vxtest {

namespace {

// Stores the low byte first and keeps 16 bits: 400, which is 0x0190, becomes 0x90, 0x01.
void PutInt16(std::vector<std::uint8_t>& bytes, std::size_t at, int value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

} // namespace

std::vector<std::uint8_t> MakeFilterHeader(int recordSize, const std::array<int, 7>& dims, std::size_t totalSize)
{
    std::vector<std::uint8_t> bytes(totalSize);
    if (totalSize >= 2)
        PutInt16(bytes, 0, recordSize);
    for (std::size_t k = 0; k < dims.size(); ++k)
        if (8 + 2 * k <= totalSize)
            PutInt16(bytes, 6 + 2 * (k + 1), dims[k]);
    return bytes;
}

std::vector<std::uint8_t> MakeFilterFile(const TFilterFileShape& shape)
{
    std::array<int, 7> d = shape.Dims;
    // A dimension stored as 0 still spans one record, so it counts as 1 here, while the header
    // keeps the 0. LargeShape thus has 5*5*5*5*1*1*2 = 1250 records.
    for (int& size : d)
        if (size == 0)
            size = 1;
    std::size_t records = 1;
    for (int size : d)
        records *= static_cast<std::size_t>(size);
    const std::size_t r = static_cast<std::size_t>(shape.RecordSize);
    std::vector<std::uint8_t> bytes = MakeFilterHeader(shape.RecordSize, shape.Dims, (records + 1) * r);
    PutInt16(bytes, 2, shape.Major);
    PutInt16(bytes, 4, shape.Minor);
    if (!shape.Exists)
        return bytes;
    // Entry 0 stays unused, so that part k of the index is i[k] while its size is d[k - 1].
    vx::CManyFilt::TBlock i{};
    // The record order of the file: part 4 fastest, then 3, 2, 1, 6, 5 and 7.
    std::size_t n = 0;
    for (i[7] = 0; i[7] < d[6]; ++i[7])
        for (i[5] = 0; i[5] < d[4]; ++i[5])
            for (i[6] = 0; i[6] < d[5]; ++i[6])
                for (i[1] = 0; i[1] < d[0]; ++i[1])
                    for (i[2] = 0; i[2] < d[1]; ++i[2])
                        for (i[3] = 0; i[3] < d[2]; ++i[3])
                            for (i[4] = 0; i[4] < d[3]; ++i[4], ++n)
                                if (shape.Exists(i))
                                    bytes[(n + 1) * r + (shape.Large ? 24 : 0)] = 1;
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // A path that could not be opened leaves the stream failed, so the check after the write
    // catches that too.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

TFilterFileShape LargeShape(std::function<bool(const vx::CManyFilt::TBlock&)> exists)
{
    TFilterFileShape shape;
    shape.Dims = {5, 5, 5, 5, 1, 0, 2};
    shape.Major = 3;
    shape.Minor = 1;
    shape.Large = true;
    shape.Exists = std::move(exists);
    return shape;
}

TFilterFileShape SmallShape(std::function<bool(const vx::CManyFilt::TBlock&)> exists)
{
    TFilterFileShape shape;
    shape.Dims = {5, 5, 5, 5, 4, 3, 0};
    shape.Major = 1;
    shape.Minor = 7;
    shape.Large = false;
    shape.Exists = std::move(exists);
    return shape;
}

} // namespace vxtest
