#include "data/mdx_file.h"

#include "data/bytestrings.h"
#include "data/dbf_bytes.h"
#include "data/dbf_errors.h"
#include "data/dbf_file.h"
#include "data/dbf_io.h"

#include <algorithm>

namespace tarvel::dbf {

namespace {

constexpr size_t kPageSize = 512;
constexpr size_t kTagTable = 544;      // first entry of the tag table
constexpr size_t kTagEntrySize = 32;
constexpr size_t kTagHeaderSize = 256; // the part of a tag header we read
constexpr size_t kNodeHeader = 8;      // key count and previous block
// A read that does not go on from the window before takes this much; one
// that does takes twice the last, up to the most.
constexpr size_t kFirstRead = 4096;
constexpr size_t kMostRead = size_t{1} << 18;
constexpr size_t kStreamKept = size_t{1} << 20;  // at least this much of the stream is kept

}  // namespace

MdxFile::MdxFile(const HeldFile& file, std::string fileName)
    : file_(file), size_(file.Size()), fileName_(std::move(fileName))
{
    if (size_ < kTagTable) Damaged("the file is shorter than an index header");
    const dbf::Bytes bytes(Bytes(0, kTagTable));
    // Bytes 22-23 give the block length in bytes; some writers are said to
    // fill them otherwise, so the count of pages at 20-21 stands in.
    blockSize_ = bytes.U16(22);
    if (blockSize_ < kPageSize || blockSize_ % kPageSize) blockSize_ = size_t{bytes.U16(20)} * kPageSize;
    if (blockSize_ < kPageSize) Damaged("the block size is " + std::to_string(blockSize_));
}

// Nodes mostly lie in the file in the order the walk visits them, an upper
// node a little ahead of its leaves: they come from the stream, which reads on
// from its end in growing steps and keeps what it read last. A node elsewhere
// is read aside, and the stream starts again after it when the walk goes on
// from there.
std::string_view MdxFile::Bytes(uint64_t offset, size_t count) const
{
    if (offset >= size_) return {};
    for (const Window* window : {&stream_, &aside_}) {
        const uint64_t end = window->End();
        if (offset >= window->start && offset <= end && (offset + count <= end || end == size_))
            return std::string_view(window->bytes).substr(static_cast<size_t>(offset - window->start), count);
    }
    const auto readUpTo = [&](Window& window, uint64_t end) {
        const size_t held = window.bytes.size();
        window.bytes.resize(static_cast<size_t>(std::min(end, size_) - window.start));
        try {
            file_.ReadAt(window.start + held, window.bytes.size() - held, window.bytes.data() + held);
        } catch (...) {
            window.bytes.clear();  // nothing of it is known to be valid
            throw;
        }
    };
    const auto restart = [&](Window& window, uint64_t start, uint64_t end) {
        window.bytes.clear();
        window.start = start;
        readUpTo(window, end);
    };
    if (!stream_.bytes.empty() && offset >= stream_.End() && offset - stream_.End() < readSize_) {
        readSize_ = std::min(2 * readSize_, kMostRead);
        if (stream_.bytes.size() > 2 * kStreamKept) {
            const uint64_t end = stream_.End();
            stream_.bytes.erase(0, stream_.bytes.size() - kStreamKept);
            stream_.start = end - stream_.bytes.size();
        }
        readUpTo(stream_, offset + std::max(count, readSize_));
    } else if (!aside_.bytes.empty() && offset >= aside_.End() && offset - aside_.End() < kFirstRead) {
        readSize_ = 2 * kFirstRead;
        restart(stream_, aside_.End(), offset + std::max(count, readSize_));
    } else {
        restart(aside_, offset, offset + count);
    }
    return Bytes(offset, count);
}

void MdxFile::Damaged(const std::string& what) const
{
    RaiseEngineError(kDamagedIndex, "Index file is damaged: " + what + ".", fileName_);
}

std::optional<MdxTag> MdxFile::FindTag(std::string_view name) const
{
    const size_t tagsInUse = dbf::Bytes(Bytes(0, kTagTable)).U16(28);
    for (size_t i = 0; i < tagsInUse; ++i) {
        const size_t entry = kTagTable + i * kTagEntrySize;
        if (entry + kTagEntrySize > size_) Damaged("the tag table crosses the end of the file");
        const dbf::Bytes bytes(Bytes(entry, kTagEntrySize));
        const std::string_view tagName = TrimView(bytes.CString(4, 11));
        if (SameName(tagName, name)) return ReadTagHeader(std::string(tagName), bytes.U32(0));
    }
    return std::nullopt;
}

MdxTag MdxFile::ReadTagHeader(std::string name, uint32_t page) const
{
    const uint64_t at = uint64_t{page} * kPageSize;
    if (page == 0 || at > size_ || size_ - at < kTagHeaderSize)
        Damaged("the header of tag " + name + " lies outside the file");
    const std::string header(Bytes(at, kTagHeaderSize));  // kept: the window moves on
    const dbf::Bytes bytes(header);
    MdxTag tag;
    tag.name = std::move(name);
    tag.rootPage = bytes.U32(0);
    tag.keyType = static_cast<char>(bytes.U8(9));
    tag.keyLength = bytes.U16(12);
    tag.itemLength = bytes.U16(18);
    tag.expression = std::string(TrimView(bytes.CString(24, 220)));
    if (tag.keyLength == 0 || tag.itemLength < tag.keyLength + 4 ||
        kNodeHeader + tag.itemLength + 4 > blockSize_)
        Damaged("tag " + tag.name + " has key length " + std::to_string(tag.keyLength) + " in items of " +
                std::to_string(tag.itemLength) + " bytes");
    return tag;
}

void MdxFile::ForEachKey(const MdxTag& tag, uint32_t recordCount, const std::function<void(const LeafKey&)>& take) const
{
    const size_t pages = static_cast<size_t>(size_ / kPageSize);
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
        // The node's block, as far as the file reaches; offsets below are within it.
        const dbf::Bytes bytes(Bytes(at, blockSize_));
        if (!bytes.Has(0, kNodeHeader)) Damaged("a node of tag " + tag.name + " crosses the end of the file");
        const uint64_t count = bytes.U32(0);
        const uint64_t afterKeys = kNodeHeader + count * tag.itemLength;
        if (afterKeys > blockSize_ || !bytes.Has(0, afterKeys))
            Damaged("a node of tag " + tag.name + " holds more keys than fit");
        // After the keys, a leaf holds 0 and an interior node its last child; a
        // node filled up to the block's end is a leaf.
        const bool interior = afterKeys + 4 <= blockSize_ && bytes.U32(afterKeys) != 0;
        if (interior) {
            reach(bytes.U32(afterKeys));
            pending.push_back(bytes.U32(afterKeys));
            for (uint64_t i = count; i-- > 0;) {
                const uint32_t child = bytes.U32(kNodeHeader + i * tag.itemLength);
                reach(child);
                pending.push_back(child);
            }
            continue;
        }
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t item = kNodeHeader + i * tag.itemLength;
            const uint32_t record = bytes.U32(item);
            if (record == 0 || record > recordCount)
                Damaged("tag " + tag.name + " points to record " + std::to_string(record) + " of " +
                        std::to_string(recordCount));
            // A tag has at most one key a record; more means overlapping or
            // repeated leaves, which would also grow without bound.
            if (keys == recordCount) Damaged("tag " + tag.name + " holds more keys than the table has records");
            ++keys;
            take({record, bytes.View(item + 4, tag.keyLength)});
        }
    }
}

}  // namespace tarvel::dbf
