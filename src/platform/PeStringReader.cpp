/*
 * Turns the string resources of a PE image into a map from string id to UTF-8 text, working on a
 * plain byte buffer. Open fetches a file's bytes and passes them to Load, which runs a parser over
 * them: headers and section table first, then the resource tree from type to block to language.
 * The header pass fills in the sections and the extent of the resources, and the later address
 * lookups depend on both, so it has to come first. A format error is thrown from wherever it is
 * found and ends in Load as a false result with a message.
 */
#include "platform/PeStringReader.h"

#include "platform/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace vx {

namespace {

constexpr std::uint32_t RtString = 6;
// Top bit of an entry's second field: set, the remaining bits locate another directory; clear,
// they locate a data entry.
constexpr std::uint32_t SubdirectoryFlag = 0x80000000u;
constexpr std::size_t DirectoryHeaderSize = 16;
constexpr std::size_t DirectoryEntrySize = 8;
constexpr std::size_t SectionHeaderSize = 40;
constexpr std::size_t ResourceDirectoryIndex = 2;

// Load catches this type alone, so other exceptions, such as a failed allocation, pass through to
// the caller.
struct TFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounds-checked little-endian access to the file's bytes.
class TImage {
public:
    TImage(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    // Compares length with the space left instead of adding it to offset, so the sum cannot wrap.
    // With 100 bytes, offset 96 and length 8, 8 > 4 throws.
    void Require(std::uint64_t offset, std::uint64_t length, const char* what) const
    {
        if (offset > FSize || length > FSize - offset)
            throw TFormatError(std::string(what) + " lies outside the file");
    }
    std::uint16_t U16(std::uint64_t offset, const char* what) const
    {
        Require(offset, 2, what);
        return static_cast<std::uint16_t>(FData[offset] | (FData[offset + 1] << 8));
    }
    std::uint32_t U32(std::uint64_t offset, const char* what) const
    {
        Require(offset, 4, what);
        return static_cast<std::uint32_t>(FData[offset]) | (static_cast<std::uint32_t>(FData[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(FData[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(FData[offset + 3]) << 24);
    }
    // Does no check of its own: the caller must have validated the range it is going to read.
    const std::uint8_t* At(std::uint64_t offset) const { return FData + offset; }
    std::size_t Size() const { return FSize; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
};

struct TSection {
    std::uint32_t VirtualAddress;
    std::uint32_t VirtualSize;
    std::uint32_t RawSize;
    std::uint32_t RawOffset;
};

struct TResourceSection {
    std::uint64_t FileOffset = 0;  // where the resource directory starts in the file
    std::uint64_t Size = 0;        // bytes of it present in the file
};

// Good for one Parse: FSections and FBlockBytes only grow and are not reset. It keeps a reference
// to the image, which must outlive it.
class TParser {
public:
    explicit TParser(const TImage& image) : FImage(image) {}

    std::map<unsigned, std::string> Parse()
    {
        ReadHeaders();
        std::map<unsigned, std::string> texts;
        const std::uint64_t typeDir = 0;
        ForEachEntry(typeDir, [&](std::uint32_t typeId, std::uint32_t typeTarget) {
            if (typeId != RtString)
                return;
            const std::uint64_t blockDir = Subdirectory(typeTarget, "string type entry");
            std::uint32_t lastBlock = 0;
            ForEachEntry(blockDir, [&](std::uint32_t blockId, std::uint32_t blockTarget) {
                // Ids count from 1, and 4096 blocks of 16 reach exactly the last 16-bit id: 4095 *
                // 16 + 15 = 65535. Block 0 would make blockId - 1 wrap in ReadBlock.
                if (blockId == 0 || blockId > 4096)
                    throw TFormatError("string block id out of range");
                // Strictly rising ids also rule out a repeated block, which would overwrite texts
                // already stored.
                if (blockId <= lastBlock)
                    throw TFormatError("string blocks out of order");
                lastBlock = blockId;
                ReadBlock(blockId, FirstLanguageLeaf(Subdirectory(blockTarget, "string block entry")), texts);
            });
        });
        return texts;
    }

private:
    void ReadHeaders()
    {
        if (FImage.U16(0, "DOS header") != 0x5A4D)
            throw TFormatError("not a PE file (no MZ signature)");
        // Kept in 64 bits, so that adding header offsets to a huge value from the file cannot wrap
        // around to a valid position.
        const std::uint64_t pe = FImage.U32(0x3C, "PE header offset");
        if (FImage.U32(pe, "PE signature") != 0x00004550)
            throw TFormatError("not a PE file (no PE signature)");
        const std::uint64_t coff = pe + 4;
        const unsigned sectionCount = FImage.U16(coff + 2, "COFF header");
        const unsigned optionalSize = FImage.U16(coff + 16, "COFF header");
        const std::uint64_t optional = coff + 20;
        const std::uint16_t magic = FImage.U16(optional, "optional header");
        // The directory count sits further back in the 64-bit kind of header (0x20B), whose
        // address-sized fields are wider than those of the 32-bit kind (0x10B).
        std::uint64_t dirCountOffset = 0;
        if (magic == 0x10B)
            dirCountOffset = 92;
        else if (magic == 0x20B)
            dirCountOffset = 108;
        else
            throw TFormatError("unknown optional header kind");
        if (optionalSize < dirCountOffset + 4)
            throw TFormatError("optional header too short");
        const std::uint32_t dirCount = FImage.U32(optional + dirCountOffset, "data directory count");
        // Directory entries of 8 bytes follow the count. For 0x10B the resource entry is at 92 + 4
        // + 2 * 8 = 112, so the header must declare at least 120 bytes.
        const std::uint64_t resourceEntry = optional + dirCountOffset + 4 + ResourceDirectoryIndex * 8;
        if (dirCount <= ResourceDirectoryIndex || resourceEntry + 8 > optional + optionalSize)
            throw TFormatError("the library has no resources");
        const std::uint32_t resourceRva = FImage.U32(resourceEntry, "resource directory entry");
        const std::uint32_t resourceSize = FImage.U32(resourceEntry + 4, "resource directory entry");
        if (resourceRva == 0 || resourceSize == 0)
            throw TFormatError("the library has no resources");
        // The section table starts where the declared optional header size ends. It must be read
        // before RvaToOffset, which searches it.
        ReadSections(optional + optionalSize, sectionCount);
        FResources.FileOffset = RvaToOffset(resourceRva, DirectoryHeaderSize, "resource directory");
        const TSection& section = SectionOf(resourceRva);
        // Runs to the end of the section's raw data; resourceSize is only tested for zero. Raw
        // data at 0x400 of 0x200 bytes with the directory at 0x480 leaves 0x180. RvaToOffset has
        // already shown that the start lies within the raw data, so the subtraction cannot wrap.
        FResources.Size = static_cast<std::uint64_t>(section.RawOffset) + section.RawSize - FResources.FileOffset;
    }

    void ReadSections(std::uint64_t table, unsigned count)
    {
        if (count == 0 || count > 96)
            throw TFormatError("bad section count");
        FImage.Require(table, static_cast<std::uint64_t>(count) * SectionHeaderSize, "section table");
        for (unsigned i = 0; i < count; ++i) {
            const std::uint64_t at = table + static_cast<std::uint64_t>(i) * SectionHeaderSize;
            // The order follows TSection's fields, not the header, where the virtual size (8)
            // precedes the virtual address (12).
            FSections.push_back({FImage.U32(at + 12, "section"), FImage.U32(at + 8, "section"),
                                 FImage.U32(at + 16, "section"), FImage.U32(at + 20, "section")});
        }
    }

    const TSection& SectionOf(std::uint32_t rva) const
    {
        for (const auto& s : FSections) {
            // Either size may be the larger: raw data is padded for the file, while memory may
            // extend past what is stored. RvaToOffset later refuses the part without stored bytes.
            const std::uint64_t extent = std::max(s.VirtualSize, s.RawSize);
            if (rva >= s.VirtualAddress && rva - static_cast<std::uint64_t>(s.VirtualAddress) < extent)
                return s;
        }
        throw TFormatError("address outside every section");
    }

    // The file offset of length bytes at rva, all of them present in the file.
    std::uint64_t RvaToOffset(std::uint32_t rva, std::uint64_t length, const char* what) const
    {
        const TSection& s = SectionOf(rva);
        const std::uint64_t within = rva - static_cast<std::uint64_t>(s.VirtualAddress);
        // An address can belong to a section and still have no bytes in the file. With 0x200 raw
        // bytes, 16 bytes at 0x1F8 fail because only 8 are left.
        if (within > s.RawSize || length > s.RawSize - within)
            throw TFormatError(std::string(what) + " is not stored in the file");
        const std::uint64_t offset = s.RawOffset + within;
        FImage.Require(offset, length, what);
        return offset;
    }

    // A position inside the resource directory, checked to hold length bytes.
    std::uint64_t InResources(std::uint64_t relative, std::uint64_t length, const char* what) const
    {
        if (relative > FResources.Size || length > FResources.Size - relative)
            throw TFormatError(std::string(what) + " lies outside the resources");
        // The section header may claim more raw data than the file has, so the file's own bounds
        // are tested as well.
        FImage.Require(FResources.FileOffset + relative, length, what);
        return FResources.FileOffset + relative;
    }

    // Calls visit(id, target) for the numbered entries in stored order. dir is relative to the
    // start of the resources, and the walk ends early only by an exception.
    template <typename F>
    void ForEachEntry(std::uint64_t dir, F&& visit) const
    {
        const std::uint64_t at = InResources(dir, DirectoryHeaderSize, "resource directory");
        const std::uint64_t named = FImage.U16(at + 12, "resource directory");
        const std::uint64_t ids = FImage.U16(at + 14, "resource directory");
        // One check covers the whole array, so the loop needs no more. With 2 named and 3 numbered
        // entries it spans 40 bytes, and the loop visits indexes 2 to 4.
        const std::uint64_t first = InResources(dir + DirectoryHeaderSize, (named + ids) * DirectoryEntrySize,
                                                "resource directory entries");
        // Named entries come first; the string table is found by numbers only.
        for (std::uint64_t i = named; i < named + ids; ++i) {
            const std::uint64_t entry = first + i * DirectoryEntrySize;
            visit(FImage.U32(entry, "resource entry"), FImage.U32(entry + 4, "resource entry"));
        }
    }

    // Strips the flag to leave an offset from the start of the resources: 0x80000030 gives 0x30.
    static std::uint64_t Subdirectory(std::uint32_t target, const char* what)
    {
        if (!(target & SubdirectoryFlag))
            throw TFormatError(std::string(what) + " is not a directory");
        return target & ~SubdirectoryFlag;
    }

    // The data entry of the block's first language.
    std::uint64_t FirstLanguageLeaf(std::uint64_t languageDir) const
    {
        std::uint64_t leaf = 0;
        bool found = false;
        ForEachEntry(languageDir, [&](std::uint32_t, std::uint32_t target) {
            // ForEachEntry cannot be stopped, so later languages are skipped here, without a look
            // at their targets.
            if (found)
                return;
            if (target & SubdirectoryFlag)
                throw TFormatError("string language entry is a directory");
            leaf = target;
            found = true;
        });
        if (!found)
            throw TFormatError("string block without a language");
        return leaf;
    }

    void ReadBlock(std::uint32_t blockId, std::uint64_t leaf, std::map<unsigned, std::string>& texts) const
    {
        const std::uint64_t entry = InResources(leaf, 16, "resource data entry");
        const std::uint32_t rva = FImage.U32(entry, "resource data entry");
        const std::uint32_t size = FImage.U32(entry + 4, "resource data entry");
        // The data entry holds an image address, unlike the directory offsets, so it is resolved
        // through the sections and not through InResources.
        const std::uint64_t data = RvaToOffset(rva, size, "string block");
        // Blocks that share their bytes would let a small file decode into a huge table.
        FBlockBytes += size;
        if (FBlockBytes > FImage.Size())
            throw TFormatError("string blocks overlap");
        std::uint64_t pos = 0;
        // A block has 16 entries in a row without an index; an unused one is a zero count and
        // still takes 2 bytes.
        for (unsigned i = 0; i < 16; ++i) {
            if (pos + 2 > size)
                throw TFormatError("string block ends early");
            const std::uint16_t units = FImage.U16(data + pos, "string block");
            pos += 2;
            if (static_cast<std::uint64_t>(units) * 2 > size - pos)
                throw TFormatError("string runs past its block");
            // Empty entries are not stored, so Has is false for them. Block 7, entry 3 becomes id
            // 6 * 16 + 3 = 99.
            if (units > 0)
                texts[(blockId - 1) * 16 + i] = Utf16LeToUtf8(FImage.At(data + pos), units);
            pos += static_cast<std::uint64_t>(units) * 2;
        }
    }

    const TImage& FImage;
    std::vector<TSection> FSections;
    TResourceSection FResources;
    // Sum of the block sizes read so far, mutable because ReadBlock is const.
    mutable std::uint64_t FBlockBytes = 0;
};

// Expects a code point up to 0x10FFFF that is no surrogate; the caller ensures both. 0x20AC takes
// the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string Utf16LeToUtf8(const std::uint8_t* data, std::size_t units)
{
    std::string out;
    out.reserve(units);
    // Joins the bytes by hand, so neither the alignment of data nor the byte order of the host
    // matters.
    auto unit = [data](std::size_t i) { return static_cast<std::uint32_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const std::uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment
                // skips the low half.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // Only the lone surrogate is replaced; the unit after it is decoded on its own in the next
        // round.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

bool TPeStringReader::Open(const std::string& path)
{
    // Cleared before the read, so a failed Open leaves no texts of an earlier library.
    FTexts.clear();
    TFileError error;
    const std::optional<std::string> content = ReadRegularFile(path, error, MaxFileSize);
    if (!content) {
        FError = error.Code == EFBIG ? path + " is too large for a language library"
                                     : "cannot open " + path + ": " + error.Reason;
        return false;
    }
    const std::vector<std::uint8_t> bytes(content->begin(), content->end());
    if (!Load(bytes.data(), bytes.size())) {
        // Load has just set FError to the bare reason; the path is put in front.
        FError = path + ": " + FError;
        return false;
    }
    return true;
}

bool TPeStringReader::Load(const std::uint8_t* data, std::size_t size)
{
    FTexts.clear();
    FError.clear();
    // Repeated here for callers that pass an image without going through Open.
    if (size > MaxFileSize) {
        FError = "too large for a language library";
        return false;
    }
    try {
        const TImage image(data, size);
        // The texts are copies, so data may be freed once Load returns.
        FTexts = TParser(image).Parse();
        return true;
    } catch (const TFormatError& e) {
        FTexts.clear();
        FError = e.what();
        return false;
    }
}

std::string TPeStringReader::Text(unsigned id) const
{
    const auto it = FTexts.find(id);
    return it == FTexts.end() ? std::string() : it->second;
}

bool TPeStringReader::Has(unsigned id) const
{
    return FTexts.count(id) != 0;
}

} // namespace vx
