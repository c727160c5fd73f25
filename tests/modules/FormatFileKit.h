#pragma once
// Small RidaDID format files for the tests: records with their checksums, written to disk.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

// ":" + count, address, type, data and the checksum that brings the record's sum to 0, in
// upper-case digits, without a line end.
std::string HexRecord(unsigned address, unsigned type, const std::vector<std::uint8_t>& data);
// The two records of a valid format: number and version at image bytes 505 and 506.
std::string FormatRecord(int number, int version);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace vxtest
