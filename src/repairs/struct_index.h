#pragma once
// The lines of an old STRUCT file, indexed to answer at once which is the
// first line (in file order) that contains a given name. The lines are joined
// by CR, a byte no line holds, into one text.
//
// A name of 1 to 3 bytes is answered from the first place of every string
// that short, taken in one pass. Longer names are answered by lists, for
// every piece of the text, of the places where it lies (see PieceLists): in
// a large text, 8-byte pieces for names of 8 bytes or more, so that a name's
// rarest piece stays rare however large the text, and 4-byte pieces for the
// names between; in a small one, 4-byte pieces for all.
// Each is made at the first name that needs it; in a large text the names
// between are first scanned for, within a bound, as they are few and mostly
// found early. A name whose rarest piece
// lies in many places that do not hold the name (beyond a budget of its own
// and a pool shared by all names) is answered by a suffix array of the text
// with a range minimum over the suffix positions, built on first need.
//
// Many names at once (FirstLinesContaining): those of 4 bytes or more are
// answered by a scan of the text against the last 8 bytes of each (4 for a
// name shorter than 8), which walks the text forward instead of visiting
// lists at random; the others, and all that a scan leaves when it costs too
// much, one by one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/byte_string_hash.h"
#include "repairs/piece_lists.h"
#include "repairs/range_min_index.h"
#include "repairs/short_names.h"

namespace tarvel {

class StructIndex {
public:
    // A text up to this size is small enough that its 4-byte pieces stay rare
    // and its lists mostly in the caches: one kind of lists serves all names.
    static constexpr size_t kLongPiecesFrom = size_t{16} << 20;

    // sizeHint: the expected bytes of all lines (space is reserved for them);
    // longPiecesFrom: the text size from which names of 8 bytes or more are
    // answered by 8-byte pieces (tests lower it).
    explicit StructIndex(size_t sizeHint = 0, size_t longPiecesFrom = kLongPiecesFrom);

    void AddLine(std::string_view line);
    // Builds the index; no line may be added afterwards.
    void Build();

    size_t LineCount() const { return lineStart_.size(); }
    // The first line that contains name (Pos > 0): its 0-based number; none
    // for an empty name or when no line contains it. May build the suffix
    // array on the first name that needs it.
    std::optional<size_t> FirstLineContaining(std::string_view name);
    // The same for each of names, into lines (of the same size).
    void FirstLinesContaining(std::span<const std::string_view> names, std::span<std::optional<size_t>> lines);
    // The number of tab characters at the start of a line.
    int64_t LeadingTabs(size_t line) const;

    // Whether the suffix array has been built (for tests of the fallback).
    bool SuffixArrayBuilt() const { return suffixArrayBuilt_; }

private:
    bool UsesLongPieces() const { return text_.size() >= longPiecesFrom_; }
    const PieceLists& ListsFor(std::string_view name);
    std::optional<size_t> FirstLineOfLongName(std::string_view name);
    std::optional<size_t> FirstOccurrenceOfShortName(std::string_view name);

    void BuildSuffixArray();
    std::optional<size_t> FirstOccurrence(std::string_view name);
    std::optional<size_t> FirstOccurrenceByScan(std::string_view name) const;
    void BuildBlockLines();
    size_t LineOfPosition(size_t position) const;
    int ComparePrefix(int32_t suffix, std::string_view name) const;

    size_t longPiecesFrom_;
    std::string text_;                // the lines, each followed by CR
    std::vector<size_t> lineStart_;
    std::vector<uint32_t> blockLine_;  // by block of the text: the line it starts in
    bool built_ = false;

    std::optional<ShortNames> shortNames_;
    std::optional<PieceLists> pieces4_;  // for names of 4 to 7 bytes
    std::optional<PieceLists> pieces8_;  // for longer ones

    // Bytes that names of 4 to 7 bytes may still be scanned for before their
    // lists are made (64-bit: several times the text, which a 32-bit size_t may not hold).
    uint64_t midScanLeft_ = 0;
    // Bytes that names may compare beyond their own budget (a name whose
    // first occurrence comes after many places of its rarest piece).
    uint64_t tryPoolLeft_ = 0;
    // The answers of all names of 4 to 7 bytes, and of longer names that cost
    // more than their own budget (such names tend to recur: a room, a
    // department, an item's make without a number).
    using Answers = std::unordered_map<std::string, std::optional<size_t>, ByteStringHash, std::equal_to<>>;
    Answers midAnswers_;
    Answers costlyAnswers_;

    bool suffixArrayBuilt_ = false;
    std::vector<int32_t> suffixes_;   // the suffix array of text_
    RangeMinIndex firstSuffix_;
};

}  // namespace tarvel
