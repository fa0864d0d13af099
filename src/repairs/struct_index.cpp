#include "repairs/struct_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include "repairs/suffix_array.h"

namespace tarvel {

namespace {
constexpr char kLineEnd = '\r';
// Positions and line numbers are 32-bit; a larger text is searched by scanning.
constexpr size_t kMaxIndexedText = static_cast<size_t>(std::numeric_limits<int32_t>::max());
constexpr size_t kPiece = 4;
// About one bucket for every 32 bytes of text: real text holds far fewer
// distinct pieces than places, so most pieces still get a bucket of their own,
// while the table stays small enough to be mostly in the cache.
constexpr int kMinPieceBits = 8;
constexpr int kMaxPieceBits = 22;
// Bytes one name may compare at the places of its rarest piece before the
// pool below, and then the suffix array, answers it.
constexpr size_t kTryBudget = 2048;
// The text is cut into blocks of 2^kBlockBits bytes to find a position's line.
constexpr int kBlockBits = 7;
// A piece whose places carry a usable print is chosen over a rarer one unless
// it lies in this many times as many places.
constexpr size_t kPrintedCountFactor = 16;
}  // namespace

StructIndex::StructIndex(size_t sizeHint) { text_.reserve(sizeHint); }

void StructIndex::AddLine(std::string_view line)
{
    lineStart_.push_back(text_.size());
    text_.append(line);
    text_.push_back(kLineEnd);
}

void StructIndex::Build()
{
    built_ = true;
    if (text_.empty() || text_.size() > kMaxIndexedText) return;
    shortScanLeft_ = 2 * text_.size();
    tryPoolLeft_ = 4 * text_.size();
    BuildPieceLists();
    BuildBlockLines();
}

void StructIndex::BuildBlockLines()
{
    blockLine_.resize((text_.size() >> kBlockBits) + 1);
    size_t line = 0;
    for (size_t block = 0; block < blockLine_.size(); ++block) {
        while (line + 1 < lineStart_.size() && lineStart_[line + 1] <= block << kBlockBits) ++line;
        blockLine_[block] = static_cast<uint32_t>(line);
    }
}

std::string_view StructIndex::LineText(size_t line) const
{
    const size_t end = line + 1 < lineStart_.size() ? lineStart_[line + 1] : text_.size();
    return std::string_view(text_).substr(lineStart_[line], end - 1 - lineStart_[line]);
}

uint32_t StructIndex::PieceBucket(const char* piece) const
{
    uint32_t value;
    std::memcpy(&value, piece, kPiece);
    return (value * 0x9E3779B1u) >> (32 - pieceBits_);
}

uint32_t StructIndex::PrecedingPrint(size_t place) const
{
    // The four bytes before the piece; before the start of the text, zeros
    // (no name can lie there at an offset of four or more anyway).
    char bytes[kPiece] = {};
    if (place >= kPiece) std::memcpy(bytes, text_.data() + place - kPiece, kPiece);
    return PrintOfBytes(bytes);
}

uint32_t StructIndex::PrintOfBytes(const char* bytes) const
{
    if (printBits_ == 0) return 0;
    uint32_t value;
    std::memcpy(&value, bytes, kPiece);
    return (value * 0x85EBCA77u) >> (32 - printBits_);
}

// Counts the pieces of each bucket, then lists where they lie; a piece never
// spans a line end, as no name holds one. Each entry holds the place in its
// low bits and, in the bits a place does not need, a print of the four bytes
// before the piece: most places that cannot hold a name are passed over
// without reading the text there.
void StructIndex::BuildPieceLists()
{
    pieceBits_ = std::clamp(static_cast<int>(std::bit_width(text_.size() / 32)), kMinPieceBits, kMaxPieceBits);
    placeBits_ = static_cast<int>(std::bit_width(text_.size()));
    printBits_ = 32 - placeBits_;
    const size_t buckets = size_t{1} << pieceBits_;
    pieceStart_.assign(buckets + 1, 0);
    for (size_t line = 0; line < lineStart_.size(); ++line) {
        const std::string_view text = LineText(line);
        for (size_t i = 0; i + kPiece <= text.size(); ++i) ++pieceStart_[PieceBucket(text.data() + i)];
    }
    // Each bucket's end; filled from the last place back, the ends move to the starts.
    for (size_t b = 1; b < buckets; ++b) pieceStart_[b] += pieceStart_[b - 1];
    pieceStart_[buckets] = pieceStart_[buckets - 1];
    // Every entry is written below: no need to clear them first.
    piecePlaces_ = std::make_unique_for_overwrite<uint32_t[]>(pieceStart_.back());
    for (size_t line = lineStart_.size(); line-- > 0;) {
        const std::string_view text = LineText(line);
        const size_t start = lineStart_[line];
        for (size_t i = text.size() < kPiece ? 0 : text.size() - kPiece + 1; i-- > 0;) {
            const size_t place = start + i;
            const uint64_t print = uint64_t{PrecedingPrint(place)} << placeBits_;
            piecePlaces_[--pieceStart_[PieceBucket(text.data() + i)]] = static_cast<uint32_t>(place | print);
        }
    }
}

// Tries, in text order, each place where the name's rarest piece lies as the
// place of that piece within the name: the first place that holds the whole
// name is its first occurrence. A piece with four bytes of the name before it
// is preferred unless it is much less rare (names differ mostly at their
// ends, in a number), so that the prints of its places sort most of them out.
StructIndex::PieceAnswer StructIndex::FirstOccurrenceByPieces(std::string_view name, size_t allowance,
                                                              size_t& position, size_t& tried) const
{
    auto count = [&](uint32_t bucket) { return pieceStart_[bucket + 1] - pieceStart_[bucket]; };
    size_t offset = 0;
    uint32_t rarest = PieceBucket(name.data());
    size_t printedOffset = 0;
    uint32_t printedRarest = 0;
    for (size_t i = 1; i + kPiece <= name.size(); ++i) {
        const uint32_t bucket = PieceBucket(name.data() + i);
        if (count(bucket) < count(rarest)) {
            rarest = bucket;
            offset = i;
        }
        if (i >= kPiece && (printedOffset == 0 || count(bucket) < count(printedRarest))) {
            printedRarest = bucket;
            printedOffset = i;
        }
    }
    const bool printed = printedOffset != 0 && printBits_ > 0 &&
                         count(printedRarest) <= kPrintedCountFactor * size_t{count(rarest)};
    if (printed) {
        rarest = printedRarest;
        offset = printedOffset;
    }
    const uint32_t placeMask = placeBits_ >= 32 ? ~0u : (1u << placeBits_) - 1;
    const uint32_t wanted = printed ? PrintOfBytes(name.data() + offset - kPiece) : 0;
    tried = 0;
    for (uint32_t k = pieceStart_[rarest]; k < pieceStart_[rarest + 1]; ++k) {
        const uint32_t entry = piecePlaces_[k];
        // Each place passed over costs a little, each comparison its length.
        ++tried;
        if (printed && (entry >> placeBits_) != wanted) {
            if (tried > allowance) return PieceAnswer::kTooCostly;
            continue;
        }
        const size_t piece = entry & placeMask;
        if (piece < offset || piece - offset + name.size() > text_.size()) continue;
        tried += name.size();
        if (tried > allowance) return PieceAnswer::kTooCostly;
        if (std::memcmp(text_.data() + piece - offset, name.data(), name.size()) == 0) {
            position = piece - offset;
            return PieceAnswer::kFound;
        }
    }
    return PieceAnswer::kAbsent;
}

std::optional<size_t> StructIndex::FirstOccurrenceOfShortName(std::string_view name)
{
    const size_t reach = std::min(text_.size(), shortScanLeft_);
    const size_t position = std::string_view(text_).substr(0, reach).find(name);
    if (position != std::string_view::npos) {
        shortScanLeft_ -= std::min(shortScanLeft_, position + name.size());
        return position;
    }
    shortScanLeft_ -= reach;
    if (reach == text_.size()) return std::nullopt;
    return FirstOccurrence(name);
}

void StructIndex::BuildSuffixArray()
{
    suffixArrayBuilt_ = true;
    suffixes_ = tarvel::BuildSuffixArray(text_);
    // Positions are never negative: the minimum over them is the same unsigned.
    firstSuffix_ = RangeMinIndex(std::span<const uint32_t>(
        reinterpret_cast<const uint32_t*>(suffixes_.data()), suffixes_.size()));
}

// Compares the text at a suffix with name over name's length (less, equal or
// greater than name; a suffix cut short by the end of the text is less).
int StructIndex::ComparePrefix(int32_t suffix, std::string_view name) const
{
    const size_t start = static_cast<size_t>(suffix);
    const size_t available = text_.size() - start;
    const size_t count = std::min(available, name.size());
    const int order = std::memcmp(text_.data() + start, name.data(), count);
    if (order != 0) return order;
    return count < name.size() ? -1 : 0;
}

std::optional<size_t> StructIndex::FirstOccurrence(std::string_view name)
{
    if (!suffixArrayBuilt_) BuildSuffixArray();
    const auto begin = suffixes_.begin();
    const auto lower = std::partition_point(begin, suffixes_.end(),
                                            [&](int32_t s) { return ComparePrefix(s, name) < 0; });
    const auto upper = std::partition_point(lower, suffixes_.end(),
                                            [&](int32_t s) { return ComparePrefix(s, name) == 0; });
    if (lower == upper) return std::nullopt;
    const size_t first = static_cast<size_t>(lower - begin);
    const size_t last = static_cast<size_t>(upper - begin) - 1;
    return static_cast<size_t>(suffixes_[firstSuffix_.ArgMin(first, last)]);
}

std::optional<size_t> StructIndex::FirstOccurrenceByScan(std::string_view name) const
{
    const size_t position = std::string_view(text_).find(name);
    if (position == std::string_view::npos) return std::nullopt;
    return position;
}

std::optional<size_t> StructIndex::FirstLineContaining(std::string_view name)
{
    // A name with a CR can lie in no line; the empty name is never found.
    if (name.empty() || name.find(kLineEnd) != std::string_view::npos || !built_ || text_.empty())
        return std::nullopt;
    std::optional<size_t> position;
    if (text_.size() > kMaxIndexedText) {
        position = FirstOccurrenceByScan(name);
    } else if (name.size() < kPiece) {
        position = FirstOccurrenceOfShortName(name);
    } else {
        return FirstLineOfLongName(name);
    }
    if (!position) return std::nullopt;
    return LineOfPosition(*position);
}

std::optional<size_t> StructIndex::FirstLineOfLongName(std::string_view name)
{
    if (!costlyAnswers_.empty()) {
        const auto known = costlyAnswers_.find(name);
        if (known != costlyAnswers_.end()) return known->second;
    }
    size_t position = 0;
    size_t tried = 0;
    const PieceAnswer answer = FirstOccurrenceByPieces(name, kTryBudget + tryPoolLeft_, position, tried);
    std::optional<size_t> result;
    if (answer == PieceAnswer::kFound) result = LineOfPosition(position);
    if (answer == PieceAnswer::kTooCostly) {
        const std::optional<size_t> position = FirstOccurrence(name);
        if (position) result = LineOfPosition(*position);
    }
    if (tried > kTryBudget) {
        tryPoolLeft_ -= std::min(tryPoolLeft_, tried - kTryBudget);
        costlyAnswers_.emplace(name, result);
    }
    return result;
}

size_t StructIndex::LineOfPosition(size_t position) const
{
    if (!blockLine_.empty()) {
        // From the line where the position's block starts, a few lines on at most.
        size_t line = blockLine_[position >> kBlockBits];
        while (line + 1 < lineStart_.size() && lineStart_[line + 1] <= position) ++line;
        return line;
    }
    return static_cast<size_t>(std::upper_bound(lineStart_.begin(), lineStart_.end(), position) - lineStart_.begin()) - 1;
}

int64_t StructIndex::LeadingTabs(size_t line) const
{
    size_t end = line + 1 < lineStart_.size() ? lineStart_[line + 1] : text_.size();
    --end;  // the CR
    size_t i = lineStart_[line];
    while (i < end && text_[i] == '\t') ++i;
    return static_cast<int64_t>(i - lineStart_[line]);
}

}  // namespace tarvel
