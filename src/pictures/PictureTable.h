#pragma once
// The program's pictures as numbered resources: each id names the bytes of one whole PNG stream.
// The program's own table is compiled in; tests may hand the loaders a table of their own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vx {

struct TPictureResource {
    std::uint16_t Id;
    const std::uint8_t* Bytes;
    std::size_t Size;
};

class TPictureSource {
public:
    virtual ~TPictureSource() = default;
    // The bytes under the resource name; nothing when there is no such picture.
    virtual std::optional<std::span<const std::uint8_t>> Find(std::uint16_t name) const = 0;
};

// A source over a list of entries in ascending id order.
class TPictureTable : public TPictureSource {
public:
    explicit TPictureTable(std::span<const TPictureResource> entries) : FEntries(entries) {}
    std::optional<std::span<const std::uint8_t>> Find(std::uint16_t name) const override;
    std::span<const TPictureResource> Entries() const { return FEntries; }

private:
    std::span<const TPictureResource> FEntries;
};

// The pictures built into the program.
const TPictureTable& ProgramPictures();

} // namespace vx
