#include "repairs/struct_index.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "repairs/suffix_array.h"

namespace tarvel {

namespace {
constexpr char kLineEnd = '\r';
// Positions and line numbers are 32-bit; a larger text is searched by scanning.
constexpr size_t kMaxIndexedText = static_cast<size_t>(std::numeric_limits<int32_t>::max());
constexpr size_t kShortPiece = 4;
constexpr size_t kLongPiece = 8;
// Bytes one name may compare at the places of its rarest piece before the
// pool below, and then the suffix array, answers it.
constexpr size_t kTryBudget = 2048;
// Bytes names of 4 to 7 bytes may be scanned for, in all, for every byte of the text.
constexpr uint64_t kMidScanFactor = 8;
// Bytes names may compare beyond their own budget, in all, for every byte of the text.
constexpr uint64_t kTryPoolFactor = 4;

// A budget of bytes for every byte of the text. In 64 bits: the largest
// indexed text times the factor would wrap a 32-bit size_t.
constexpr uint64_t ScanBudget(size_t textBytes, uint64_t bytesPerByte)
{
    return static_cast<uint64_t>(textBytes) * bytesPerByte;
}
static_assert(ScanBudget(kMaxIndexedText, kMidScanFactor) / kMidScanFactor == kMaxIndexedText,
              "a scan budget wraps for the largest indexed text");

// What is left of a budget, as far as a size_t can count it.
size_t UpToSizeMax(uint64_t bytes)
{
    return static_cast<size_t>(std::min<uint64_t>(bytes, std::numeric_limits<size_t>::max()));
}
// The text is cut into blocks of 2^kBlockBits bytes to find a position's line.
constexpr int kBlockBits = 7;
}  // namespace

StructIndex::StructIndex(size_t sizeHint, size_t longPiecesFrom) : longPiecesFrom_(longPiecesFrom)
{
    text_.reserve(sizeHint);
}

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
    tryPoolLeft_ = ScanBudget(text_.size(), kTryPoolFactor);
    midScanLeft_ = ScanBudget(text_.size(), kMidScanFactor);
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

std::optional<size_t> StructIndex::FirstOccurrenceOfShortName(std::string_view name)
{
    if (!shortNames_) shortNames_.emplace(text_);
    return shortNames_->FirstOccurrence(name);
}

const PieceLists& StructIndex::ListsFor(std::string_view name)
{
    const bool long8 = name.size() >= kLongPiece && UsesLongPieces();
    std::optional<PieceLists>& lists = long8 ? pieces8_ : pieces4_;
    if (!lists) lists.emplace(long8 ? kLongPiece : kShortPiece, text_, lineStart_);
    return *lists;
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
    } else if (name.size() < kShortPiece) {
        position = FirstOccurrenceOfShortName(name);
    } else {
        return FirstLineOfLongName(name);
    }
    if (!position) return std::nullopt;
    return LineOfPosition(*position);
}

std::optional<size_t> StructIndex::FirstLineOfLongName(std::string_view name)
{
    auto& known = name.size() < kLongPiece ? midAnswers_ : costlyAnswers_;
    if (!known.empty()) {
        const auto answer = known.find(name);
        if (answer != known.end()) return answer->second;
    }
    if (name.size() < kLongPiece && !pieces4_ && UsesLongPieces()) {
        // Few names are that short, and they recur: a scan finds most of them
        // cheaply, within a bound; the lists are made once the scans are spent.
        const size_t reach = std::min(text_.size(), UpToSizeMax(midScanLeft_));
        const size_t found = std::string_view(text_).substr(0, reach).find(name);
        midScanLeft_ -= std::min<uint64_t>(midScanLeft_, found == std::string_view::npos ? reach : found + name.size());
        if (found != std::string_view::npos || reach == text_.size()) {
            const std::optional<size_t> result =
                found == std::string_view::npos ? std::nullopt : std::optional<size_t>(LineOfPosition(found));
            midAnswers_.emplace(name, result);
            return result;
        }
    }
    size_t position = 0;
    size_t tried = 0;
    const PieceLists::Answer answer = ListsFor(name).FirstOccurrence(name, UpToSizeMax(kTryBudget + tryPoolLeft_), position, tried);
    std::optional<size_t> result;
    if (answer == PieceLists::Answer::kFound) result = LineOfPosition(position);
    if (answer == PieceLists::Answer::kTooCostly) {
        const std::optional<size_t> position = FirstOccurrence(name);
        if (position) result = LineOfPosition(*position);
    }
    if (tried > kTryBudget) tryPoolLeft_ -= std::min<uint64_t>(tryPoolLeft_, tried - kTryBudget);
    if (tried > kTryBudget || name.size() < kLongPiece) known.emplace(name, result);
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
