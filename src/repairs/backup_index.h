#pragma once
// The lines of a backup IMAGE file, indexed to answer at once which is the
// first line B (in file order) that starts with a key and in which the first
// occurrence of a tail lies beyond position 10 (1-based).
//
// A key holds one ";", at its end, so the lines that start with it are those
// whose text up to their first ";" is the key: they form the key's group. A
// tail begins with ";", so it can only occur at the ";" of a line; the lines
// of a group in which it occurs beyond position 10 are found among the sorted
// suffixes that begin at such a ";" (one range of them has the tail as a
// prefix), and the smallest line number in that range is the first candidate.
// A candidate whose key is shorter than 11 may hold the tail earlier too
// (at a ";" up to position 10), which rules it out; the search then goes on
// with the next smallest line number in the range.
//
// Most tails are a whole suffix of some backup line from its second ";": a
// hash of those suffixes leads straight into the range, which is then found
// by galloping from there; other tails are searched for in the group.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/byte_string_hash.h"
#include "repairs/key_table.h"
#include "repairs/range_min_index.h"

namespace tarvel {

class BackupIndex {
public:
    // sizeHint: the expected bytes of all lines (space is reserved for them).
    explicit BackupIndex(size_t sizeHint = 0);

    void AddLine(std::string_view line);
    // Builds the index; no line may be added afterwards.
    void Build();

    size_t LineCount() const { return lineStart_.size(); }
    std::string_view Line(size_t line) const;
    // The 0-based number of the first matching line; none when no line matches.
    std::optional<size_t> FirstMatch(std::string_view key, std::string_view tail);

private:
    struct Slice {
        uint32_t first = 0;  // entries [first, last) of the group
        uint32_t last = 0;
    };
    // The whole suffix of a line from its second ";", described before any
    // search: the entries [lo, hi) of its group whose suffixes start with it,
    // and the first line among them. A length of 0: the line has none.
    struct WholeSuffix {
        uint32_t length = 0;
        uint32_t group = 0;
        uint32_t lo = 0;
        uint32_t hi = 0;
        uint32_t firstLine = 0;
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t GroupOf(std::string_view key);
    bool SortEntries(std::vector<uint32_t>& sortedPlace, std::vector<uint8_t>& relation);
    void IndexWholeSuffixes(const std::vector<uint32_t>& sortedPlace, const std::vector<uint8_t>& relation);
    const WholeSuffix* FindWholeSuffix(uint32_t group, std::string_view tail);
    size_t SlotOf(uint64_t hash, uint32_t group) const;
    void BuildPrefixFilter();
    bool MayStartSomeSuffix(uint32_t group, std::string_view tail) const;
    std::string_view Suffix(uint32_t entry) const
    {
        return std::string_view(text_).substr(entryStart_[entry], entryEnd_[entry] - entryStart_[entry]);
    }
    size_t LineEnd(size_t line) const { return line + 1 < lineStart_.size() ? lineStart_[line + 1] : text_.size(); }
    int ComparePrefix(uint32_t entry, std::string_view tail) const;
    bool TailRange(uint32_t group, std::string_view tail, uint32_t& lo, uint32_t& hi) const;
    bool HoldsTailEarly(size_t line, size_t keyLength, std::string_view tail) const;
    std::optional<size_t> FirstQualifying(uint32_t first, uint32_t last, size_t keyLength,
                                          std::string_view tail, bool& ruledOut) const;
    std::optional<size_t> FirstMatchByScan(std::string_view key, std::string_view tail) const;

    std::string text_;
    std::vector<size_t> lineStart_;
    // Entries: the ";" of a line beyond position 10 (its place in text_ and
    // its line), sorted by group and within a group by suffix after Build.
    std::vector<size_t> entryStart_;
    std::vector<size_t> entryEnd_;  // the end of its line (after Build)
    std::vector<uint32_t> entryLine_;
    std::vector<uint32_t> entryGroup_;
    // Per line: its entry at the second ";", or kNone (until Build).
    std::vector<uint32_t> secondSemicolonEntry_;
    std::vector<uint64_t> secondSemicolonHash_;  // and the hash of its suffix with the group
    // The hashes of the suffixes' prefixes (until Build), and a bit for each
    // hash in the filter: a tail whose bit is clear starts no suffix.
    std::vector<uint64_t> prefixHashes_;
    std::vector<uint64_t> prefixFilter_;
    KeyTable groupIds_;
    std::vector<Slice> groups_;
    // Per line its whole suffix, and a hash table of them: per slot the
    // upper half of the hash and the line's number + 1 (0: free).
    std::vector<WholeSuffix> lineSuffix_;
    std::vector<uint64_t> wholeSuffixSlots_;
    size_t expectedLine_ = 0;  // the line tried first for the next tail
    RangeMinIndex firstLine_;
    // Answers of searches that ruled candidates out (key followed by tail).
    std::unordered_map<std::string, int64_t, ByteStringHash, std::equal_to<>> ruledOutAnswers_;
};

}  // namespace tarvel
