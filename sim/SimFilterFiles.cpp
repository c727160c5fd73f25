/*
 * Builds filter tables in memory and writes them to disk for the program to read. A table is a
 * 128-byte header record followed by one equal-sized record for each combination of the seven
 * dimensions. The writer asks the builder for the small and the large layout in turn and stores
 * the bytes unchanged.
 */
#include "SimFilterFiles.h"

#include <array>
#include <fstream>
#include <stdexcept>

namespace vxsim {

namespace {

constexpr std::size_t FilterRecordBytes = 128;
// Speed, hardness, damping, feed forward, motor model, current filter, sample time divider.
constexpr std::array<int, 7> SmallFilterDims{5, 5, 5, 5, 11, 3, 1};
constexpr std::array<int, 7> LargeFilterDims{5, 5, 5, 5, 1, 1, 2};

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int width)
{
    for (int k = 0; k < width; ++k)
        bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

} // namespace

std::vector<std::uint8_t> SimulatedFilterFile(bool large)
{
    const std::array<int, 7>& dims = large ? LargeFilterDims : SmallFilterDims;
    std::size_t records = 1;
    for (int size : dims)
        records *= static_cast<std::size_t>(size);
    // The extra record is the header. The small dimensions multiply to 20625 records, so that file
    // has 20626 * 128 = 2640128 bytes; the large ones give 1250 records and 160128 bytes.
    std::vector<std::uint8_t> bytes((records + 1) * FilterRecordBytes, 0);
    PutLittleEndian(bytes, 0, FilterRecordBytes, 2);
    PutLittleEndian(bytes, 2, 0, 2);
    PutLittleEndian(bytes, 4, 1, 2);
    // The sizes land at offsets 8, 10 and so on up to 20; bytes 6 and 7 stay zero.
    for (std::size_t k = 0; k < dims.size(); ++k)
        PutLittleEndian(bytes, 6 + 2 * (k + 1), static_cast<std::uint32_t>(dims[k]), 2);
    // Each value of a record is its number plus one; the marking element is never 0.
    const int count = large ? 23 : 24;
    // The values fill 24 * 2 = 48 or 23 * 4 = 92 bytes, so they stay inside the 128-byte record
    // and the rest of it is zero.
    const int width = large ? 4 : 2;
    for (std::size_t n = 0; n < records; ++n) {
        const std::size_t record = (n + 1) * FilterRecordBytes;
        for (int e = 0; e < count; ++e)
            PutLittleEndian(bytes, record + static_cast<std::size_t>(e * width), static_cast<std::uint32_t>(e + 1),
                            width);
    }
    return bytes;
}

void WriteSimulatedFilterFiles(const std::string& folder)
{
    for (const auto& [name, large] : {std::pair{"manyfilt.dat", false}, std::pair{"manyfiltbig.dat", true}}) {
        const std::string path = folder + "/" + name;
        const std::vector<std::uint8_t> bytes = SimulatedFilterFile(large);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            throw std::runtime_error("cannot write " + path);
    }
}

} // namespace vxsim
