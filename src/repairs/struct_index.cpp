#include "repairs/struct_index.h"

#include <algorithm>
#include <bit>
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

// Bytes the scan may compare at the places of the names' last pieces, for
// every byte of the text, and beyond that in all: names that share their
// last piece with many others the text lacks are then answered one by one.
constexpr uint64_t kScanCompareFactor = 8;
constexpr uint64_t kScanCompareBase = uint64_t{1} << 20;
constexpr uint32_t kNoName = 0xFFFFFFFFu;
constexpr uint64_t kPieceMultiplier = 0x9E3779B97F4A7C15ull;

// Bits that a table of at least twice count slots takes (at least 4).
int SlotBits(size_t count) { return std::max(4, static_cast<int>(std::bit_width(std::max<size_t>(count, 1) * 2 - 1))); }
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

namespace {

template <size_t Width>
uint64_t PieceOf(const char* bytes)
{
    if constexpr (Width == 8) {
        uint64_t piece;
        std::memcpy(&piece, bytes, 8);
        return piece;
    } else {
        uint32_t piece;
        std::memcpy(&piece, bytes, 4);
        return piece;
    }
}

// The first place of each of the names `which` (each at least Width bytes,
// no line end in it) in the text, by one scan: each name waits in the list
// of its last Width bytes; the text is read forward once, and where a piece
// of it is one of those, the names of its list are compared with the text
// that ends there. The first place that holds a name is so met first, and
// the name leaves its list there. Sets answered, and the place (npos: none),
// of each name decided; once the comparisons pass budget bytes, the scan
// stops and leaves the names still waiting undecided.
template <size_t Width>
void ScanText(std::string_view text, std::span<const std::string_view> names, std::span<const uint32_t> which,
              uint64_t budget, std::vector<size_t>& place, std::vector<bool>& answered)
{
    if (which.empty()) return;
    const int bits = SlotBits(which.size());
    const size_t mask = (size_t{1} << bits) - 1;
    // A slot: a piece and the head of its list (kNoName also once its names are found).
    struct Slot {
        uint64_t piece = 0;
        uint32_t head = kNoName;
        bool used = false;
    };
    std::vector<Slot> slots(mask + 1);
    // A name waiting: where it lies and the next name of its list.
    struct Waiting {
        const char* bytes;
        uint32_t size;
        uint32_t next;
    };
    std::vector<Waiting> waits(which.size());  // by the place in which
    // A bit for each piece's hash, eight for each name: most places of the
    // text are passed over on one bit, mostly in the caches.
    const int filterBits = std::min(30, bits + 2);
    std::vector<uint64_t> filter(std::max<size_t>(1, (size_t{1} << filterBits) / 64), 0);
    const auto slotOf = [&](uint64_t piece, uint64_t hash) {
        size_t slot = static_cast<size_t>(hash >> (64 - bits));
        while (slots[slot].used && slots[slot].piece != piece) slot = (slot + 1) & mask;
        return slot;
    };
    // A name equal to one near the head of its list takes that one's answer.
    std::vector<std::pair<uint32_t, uint32_t>> sameAs;
    for (size_t k = which.size(); k-- > 0;) {
        const uint32_t n = which[k];
        const uint64_t piece = PieceOf<Width>(names[n].data() + names[n].size() - Width);
        const uint64_t hash = piece * kPieceMultiplier;
        const size_t slot = slotOf(piece, hash);
        uint32_t other = slots[slot].head;
        for (int look = 0; look < 4 && other != kNoName && names[which[other]] != names[n]; ++look)
            other = waits[other].next;
        if (other != kNoName && names[which[other]] == names[n]) {
            sameAs.emplace_back(n, which[other]);
            continue;
        }
        slots[slot].piece = piece;
        slots[slot].used = true;
        waits[k] = Waiting{names[n].data(), static_cast<uint32_t>(names[n].size()), slots[slot].head};
        slots[slot].head = static_cast<uint32_t>(k);
        const uint64_t bit = hash >> (64 - filterBits);
        filter[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    size_t waiting = which.size() - sameAs.size();
    uint64_t compared = 0;
    const char* bytes = text.data();
    for (size_t end = Width; end <= text.size() && waiting > 0 && compared <= budget; ++end) {
        const uint64_t piece = PieceOf<Width>(bytes + end - Width);
        const uint64_t hash = piece * kPieceMultiplier;
        const uint64_t bit = hash >> (64 - filterBits);
        if (!((filter[bit / 64] >> (bit % 64)) & 1)) continue;
        const size_t slot = slotOf(piece, hash);
        for (uint32_t* link = &slots[slot].head; *link != kNoName;) {
            const Waiting& name = waits[*link];
            if (name.size <= end) {
                compared += name.size;
                if (std::memcmp(bytes + end - name.size, name.bytes, name.size - Width) == 0) {
                    place[which[*link]] = end - name.size;
                    answered[which[*link]] = true;
                    --waiting;
                    *link = name.next;
                    continue;
                }
            }
            link = &waits[*link].next;
        }
    }
    // The text read to its end: the names still waiting are absent from it.
    if (compared <= budget)
        for (const uint32_t n : which) answered[n] = true;
    for (const auto& [n, other] : sameAs) {
        answered[n] = answered[other];
        place[n] = place[other];
    }
}

}  // namespace

void StructIndex::FirstLinesContaining(std::span<const std::string_view> names, std::span<std::optional<size_t>> lines)
{
    const bool scannable = built_ && !text_.empty() && text_.size() <= kMaxIndexedText;
    // The names each width of piece scans for.
    std::vector<uint32_t> byLongPiece;
    std::vector<uint32_t> byShortPiece;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        if (!scannable || name.size() < kShortPiece || name.find(kLineEnd) != std::string_view::npos) continue;
        (name.size() >= kLongPiece ? byLongPiece : byShortPiece).push_back(static_cast<uint32_t>(i));
    }
    std::vector<size_t> place(names.size(), std::string_view::npos);
    std::vector<bool> answered(names.size(), false);
    const uint64_t budget = ScanBudget(text_.size(), kScanCompareFactor) + kScanCompareBase;
    ScanText<kLongPiece>(text_, names, byLongPiece, budget, place, answered);
    ScanText<kShortPiece>(text_, names, byShortPiece, budget, place, answered);
    for (size_t i = 0; i < names.size(); ++i) {
        if (!answered[i]) lines[i] = FirstLineContaining(names[i]);
        else if (place[i] == std::string_view::npos) lines[i] = std::nullopt;
        else lines[i] = LineOfPosition(place[i]);
    }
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
