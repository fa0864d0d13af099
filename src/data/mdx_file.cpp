#include "data/mdx_file.h"

#include "data/bytestrings.h"
#include "data/dbf_bytes.h"
#include "data/dbf_errors.h"
#include "data/dbf_file.h"

namespace tarvel::dbf {

namespace {

constexpr size_t kPageSize = 512;
constexpr size_t kTagTable = 544;      // first entry of the tag table
constexpr size_t kTagEntrySize = 32;
constexpr size_t kTagHeaderSize = 256; // the part of a tag header we read
constexpr size_t kNodeHeader = 8;      // key count and previous block

}  // namespace

MdxFile::MdxFile(std::string_view data, std::string fileName) : data_(data), fileName_(std::move(fileName))
{
    const Bytes bytes(data_);
    if (!bytes.Has(0, kTagTable)) Damaged("the file is shorter than an index header");
    // Bytes 22-23 give the block length in bytes; some writers are said to
    // fill them otherwise, so the count of pages at 20-21 stands in.
    blockSize_ = bytes.U16(22);
    if (blockSize_ < kPageSize || blockSize_ % kPageSize) blockSize_ = size_t{bytes.U16(20)} * kPageSize;
    if (blockSize_ < kPageSize) Damaged("the block size is " + std::to_string(blockSize_));
}

void MdxFile::Damaged(const std::string& what) const
{
    RaiseEngineError(kDamagedIndex, "Index file is damaged: " + what + ".", fileName_);
}

std::optional<MdxTag> MdxFile::FindTag(std::string_view name) const
{
    const Bytes bytes(data_);
    const size_t tagsInUse = bytes.U16(28);
    for (size_t i = 0; i < tagsInUse; ++i) {
        const size_t entry = kTagTable + i * kTagEntrySize;
        if (!bytes.Has(entry, kTagEntrySize)) Damaged("the tag table crosses the end of the file");
        const std::string_view tagName = TrimView(bytes.CString(entry + 4, 11));
        if (SameName(tagName, name)) return ReadTagHeader(std::string(tagName), bytes.U32(entry));
    }
    return std::nullopt;
}

MdxTag MdxFile::ReadTagHeader(std::string name, uint32_t page) const
{
    const Bytes bytes(data_);
    const uint64_t at = uint64_t{page} * kPageSize;
    if (page == 0 || !bytes.Has(at, kTagHeaderSize)) Damaged("the header of tag " + name + " lies outside the file");
    MdxTag tag;
    tag.name = std::move(name);
    tag.rootPage = bytes.U32(at);
    tag.keyType = static_cast<char>(bytes.U8(at + 9));
    tag.keyLength = bytes.U16(at + 12);
    tag.itemLength = bytes.U16(at + 18);
    tag.expression = std::string(TrimView(bytes.CString(at + 24, 220)));
    if (tag.keyLength == 0 || tag.itemLength < tag.keyLength + 4 ||
        kNodeHeader + tag.itemLength + 4 > blockSize_)
        Damaged("tag " + tag.name + " has key length " + std::to_string(tag.keyLength) + " in items of " +
                std::to_string(tag.itemLength) + " bytes");
    return tag;
}

void MdxFile::ForEachKey(const MdxTag& tag, uint32_t recordCount, const std::function<void(const LeafKey&)>& take) const
{
    const Bytes bytes(data_);
    const size_t pages = data_.size() / kPageSize;
    std::vector<bool> reached(pages + 1, false);
    uint64_t keys = 0;
    // Depth first, left to right: children are pushed last one first.
    std::vector<uint32_t> pending{tag.rootPage};
    const auto reach = [&](uint32_t page) {
        if (page == 0 || page >= pages) Damaged("a node of tag " + tag.name + " lies outside the file");
        if (reached[page]) Damaged("a node of tag " + tag.name + " is reached twice (a cycle in the tree)");
        reached[page] = true;
    };
    reach(tag.rootPage);
    while (!pending.empty()) {
        const uint64_t at = uint64_t{pending.back()} * kPageSize;
        pending.pop_back();
        if (!bytes.Has(at, kNodeHeader)) Damaged("a node of tag " + tag.name + " crosses the end of the file");
        const uint64_t count = bytes.U32(at);
        const uint64_t afterKeys = kNodeHeader + count * tag.itemLength;
        if (afterKeys > blockSize_ || !bytes.Has(at, afterKeys))
            Damaged("a node of tag " + tag.name + " holds more keys than fit");
        // After the keys, a leaf holds 0 and an interior node its last child; a
        // node filled up to the block's end is a leaf.
        const bool interior = afterKeys + 4 <= blockSize_ && bytes.U32(at + afterKeys) != 0;
        if (interior) {
            reach(bytes.U32(at + afterKeys));
            pending.push_back(bytes.U32(at + afterKeys));
            for (uint64_t i = count; i-- > 0;) {
                const uint32_t child = bytes.U32(at + kNodeHeader + i * tag.itemLength);
                reach(child);
                pending.push_back(child);
            }
            continue;
        }
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t item = at + kNodeHeader + i * tag.itemLength;
            const uint32_t record = bytes.U32(item);
            if (record == 0 || record > recordCount)
                Damaged("tag " + tag.name + " points to record " + std::to_string(record) + " of " +
                        std::to_string(recordCount));
            // A tag has at most one key a record; more means overlapping or
            // repeated leaves, which would also grow without bound.
            if (keys == recordCount) Damaged("tag " + tag.name + " holds more keys than the table has records");
            ++keys;
            take({record, static_cast<uint32_t>(item + 4)});
        }
    }
}

}  // namespace tarvel::dbf
