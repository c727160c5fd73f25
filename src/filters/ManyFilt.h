#pragma once
// A filter data file: a seven-dimensional table of fixed-size records behind a header record
// (record size, version, dimensions), read whole into memory.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class CManyFilt {
public:
    // The header's dimension block and an index share this shape: entries 1 to 7 are used.
    using TBlock = std::array<std::int16_t, 12>;
    // The upload takes this many bytes of a record, so no shorter record is accepted.
    static constexpr int MinRecordSize = 128;

    // Reads the file once; nothing when already loaded. Throws vx::Exception when the file
    // cannot be read or its size does not fit its header; the object then stays empty.
    void Load(const std::string& fileName);
    // The same checks on bytes already read; the name goes into the failure's message.
    void LoadBytes(std::vector<std::uint8_t> bytes, const std::string& fileName);

    // The record of an index; null unless loaded and every part lies inside its dimension.
    const std::uint8_t* RecordAt(const TBlock& index) const;
    // The record number n of Load's table (0 for the first record after the header).
    std::int64_t LinearIndex(const TBlock& index) const;
    // "2.5" for major 2 and minor 5; empty while nothing is loaded.
    std::string VersionText() const;

    std::int32_t RecordSize = 0;
    std::vector<std::uint8_t> Data;
    bool Loaded = false;
    std::int32_t FileSize = 0;
    TBlock Dimensions{};

private:
    void Clear();
};

// "Incorrect size of file <name>".
std::string ManyFiltSizeMessage(const std::string& fileName);

} // namespace vx
