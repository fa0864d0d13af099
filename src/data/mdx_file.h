#pragma once
// The production multiple-index file (.mdx) of a dBASE table held in memory:
// its tag table, one tag's header and the leaves of its B-tree in tag order.
// Every pointer is followed and checked, never assumed: a node outside the
// file, a node reached twice (a cycle) or a record number outside the table
// is reported as damage.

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

// One key of a leaf: the record it belongs to and where its bytes lie.
struct LeafKey {
    uint32_t recordNumber;
    uint32_t keyOffset;  // in the index file
};

class MdxFile {
public:
    // `data` must outlive this object.
    MdxFile(std::string_view data, std::string fileName);

    // The tag of that name, letter case ignored; nothing when absent.
    std::optional<MdxTag> FindTag(std::string_view name) const;
    // Every key of the tag, leaves walked left to right, handed to take.
    void ForEachKey(const MdxTag& tag, uint32_t recordCount, const std::function<void(const LeafKey&)>& take) const;

private:
    MdxTag ReadTagHeader(std::string name, uint32_t page) const;
    [[noreturn]] void Damaged(const std::string& what) const;

    std::string_view data_;
    std::string fileName_;
    size_t blockSize_ = 0;
};

}  // namespace tarvel::dbf
