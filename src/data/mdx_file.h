#pragma once
// The production multiple-index file (.mdx) of a dBASE table: its tag table,
// one tag's header and the leaves of its B-tree in tag order. The file is read
// a node at a time (a growing window while the nodes lie one after another),
// never held whole. Every pointer is followed and checked, never assumed: a
// node outside the file, a node reached twice (a cycle) or a record number
// outside the table is reported as damage.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::dbf {

struct MdxTag {
    std::string name;
    std::string expression;  // the key expression, blanks trimmed
    char keyType = 'C';
    size_t keyLength = 0;
    size_t itemLength = 0;
    uint32_t rootPage = 0;
};

// One key of a leaf: the record it belongs to and the key's bytes (the tag's
// key length of them, valid while the key is handed over).
struct LeafKey {
    uint32_t recordNumber;
    std::string_view bytes;
};

class HeldFile;

class MdxFile {
public:
    // `file` must outlive this object.
    MdxFile(const HeldFile& file, std::string fileName);

    // The tag of that name, letter case ignored; nothing when absent.
    std::optional<MdxTag> FindTag(std::string_view name) const;
    // Every key of the tag, leaves walked left to right, handed to take.
    void ForEachKey(const MdxTag& tag, uint32_t recordCount, const std::function<void(const LeafKey&)>& take) const;

private:
    MdxTag ReadTagHeader(std::string name, uint32_t page) const;
    [[noreturn]] void Damaged(const std::string& what) const;
    // The bytes [offset, offset + count) of the file, as far as the file
    // reaches, read into the window when they are not in it; offsets in the
    // view are those of the file.
    std::string_view Bytes(uint64_t offset, size_t count) const;

    const HeldFile& file_;
    uint64_t size_ = 0;
    std::string fileName_;
    size_t blockSize_ = 0;
    // Bytes read: the stream of nodes that lie one after another (its reads
    // grow, readSize_, while they go on from the window before), and the last
    // node read out of that order.
    struct Window {
        uint64_t start = 0;
        std::string bytes;
        uint64_t End() const { return start + bytes.size(); }
    };
    mutable Window stream_;
    mutable Window aside_;
    mutable size_t readSize_ = 0;
};

}  // namespace tarvel::dbf
