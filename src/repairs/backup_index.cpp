#include "repairs/backup_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <queue>
#include <span>

#include "data/byte_string_hash.h"
#include "repairs/suffix_sort.h"

namespace tarvel {

namespace {

constexpr char kSeparator = ';';
// A tail found at a position up to this one (1-based) does not count.
constexpr size_t kLastEarlyPosition = 10;

bool IsWellFormed(std::string_view key, std::string_view tail)
{
    return !key.empty() && key.find(kSeparator) == key.size() - 1 && !tail.empty() && tail.front() == kSeparator;
}

uint64_t HashOf(uint32_t group, std::string_view bytes)
{
    const uint64_t mixed = HashBytes(bytes) ^ ((group + 1ull) * 0x9E3779B97F4A7C15ull);
    return mixed ^ (mixed >> 29);
}

// The lengths at which the prefixes of the suffixes are entered in the
// prefix filter: a tail is looked for at the greatest one it reaches.
constexpr size_t kPrefixLengths[] = {16, 24, 32, 40, 48, 64};

// The hashes of a suffix's prefixes at those lengths, in that order, as far
// as the suffix reaches (with the group; the lengths are multiples of 8, so
// the bytes are taken 8 at a time).
template <class Take>
void HashPrefixes(uint32_t group, std::string_view suffix, Take take)
{
    uint64_t hash = 0xCBF29CE484222325ull ^ group;
    size_t done = 0;
    for (size_t length : kPrefixLengths) {
        if (suffix.size() < length) return;
        for (; done < length; done += 8) {
            uint64_t word;
            std::memcpy(&word, suffix.data() + done, 8);
            hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
            hash ^= hash >> 32;
        }
        take(hash ^ (hash >> 29) ^ length);
    }
}

void Prefetch(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The last index in [from, to] at which holds is true, where it holds at from
// and, above some index, nowhere.
template <class Holds>
uint32_t GallopUp(uint32_t from, uint32_t to, Holds holds)
{
    uint32_t good = from;
    for (uint32_t step = 1; good < to; step *= 2) {
        const uint32_t probe = good + std::min(step, to - good);
        if (!holds(probe)) {
            uint32_t a = good;
            uint32_t b = probe - 1;
            while (a < b) {
                const uint32_t mid = b - (b - a) / 2;
                if (holds(mid)) a = mid; else b = mid - 1;
            }
            return a;
        }
        good = probe;
    }
    return good;
}

}  // namespace

BackupIndex::BackupIndex(size_t sizeHint) { text_.reserve(sizeHint); }

void BackupIndex::AddLine(std::string_view line)
{
    const auto number = static_cast<uint32_t>(lineStart_.size());
    const size_t base = text_.size();
    lineStart_.push_back(base);
    text_.append(line);
    uint32_t secondEntry = kNone;
    uint64_t secondHash = 0;
    const size_t first = line.find(kSeparator);
    if (first != std::string_view::npos) {
        const uint32_t group = GroupOf(line.substr(0, first + 1));
        const size_t second = line.find(kSeparator, first + 1);
        // The first ";" beyond position 10, without scanning again the bytes scanned for the first two.
        const size_t fromEarly = first >= kLastEarlyPosition                      ? first
                                 : second == std::string_view::npos              ? second
                                 : second >= kLastEarlyPosition                  ? second
                                                                                 : line.find(kSeparator, kLastEarlyPosition);
        for (size_t at = fromEarly; at != std::string_view::npos; at = line.find(kSeparator, at + 1)) {
            const std::string_view suffix = line.substr(at);
            if (at == second) {
                secondEntry = static_cast<uint32_t>(entryStart_.size());
                secondHash = HashOf(group, suffix);
            }
            entryStart_.push_back(base + at);
            entryLine_.push_back(number);
            entryGroup_.push_back(group);
            HashPrefixes(group, suffix, [&](uint64_t hash) { prefixHashes_.push_back(hash); });
        }
    }
    secondSemicolonEntry_.push_back(secondEntry);
    secondSemicolonHash_.push_back(secondHash);
}

uint32_t BackupIndex::GroupOf(std::string_view key) { return groupIds_.Add(key); }

std::string_view BackupIndex::Line(size_t line) const
{
    return std::string_view(text_).substr(lineStart_[line], LineEnd(line) - lineStart_[line]);
}

void BackupIndex::Build()
{
    std::vector<uint32_t> sortedPlace;
    std::vector<uint8_t> relation;
    const bool sortedByChunks = SortEntries(sortedPlace, relation);
    firstLine_ = RangeMinIndex(entryLine_);
    // After a sort by doubling (long runs of equal text) every tail is searched for.
    if (sortedByChunks) IndexWholeSuffixes(sortedPlace, relation);
    BuildPrefixFilter();
    secondSemicolonEntry_ = {};
    secondSemicolonHash_ = {};
}

void BackupIndex::BuildPrefixFilter()
{
    prefixFilter_.assign(std::bit_ceil(std::max<size_t>(64, prefixHashes_.size() / 4)), 0);
    const size_t mask = prefixFilter_.size() * 64 - 1;
    for (uint64_t hash : prefixHashes_) prefixFilter_[(hash & mask) / 64] |= uint64_t{1} << (hash % 64);
    prefixHashes_ = {};
}

// False when no suffix of the group starts with tail: the filter lacks the
// hash of its prefix at the greatest length it reaches. True when it may.
bool BackupIndex::MayStartSomeSuffix(uint32_t group, std::string_view tail) const
{
    uint64_t last = 0;
    bool reached = false;
    HashPrefixes(group, tail, [&](uint64_t hash) {
        last = hash;
        reached = true;
    });
    if (!reached) return true;
    const size_t mask = prefixFilter_.size() * 64 - 1;
    return (prefixFilter_[(last & mask) / 64] >> (last % 64)) & 1;
}

// Orders the entries by group and within each group by suffix (to the line
// end): 32 bytes at a time, which is quick for the lines of an IMAGE file,
// or, once that turns out costly (long runs of equal text), by prefix
// doubling over the words between the ";". False for the latter; sortedPlace
// is the place in the order of each entry in text order, relation how each
// place's suffix stands to the one before it (after a sort by chunks).
bool BackupIndex::SortEntries(std::vector<uint32_t>& sortedPlace, std::vector<uint8_t>& relation)
{
    const size_t count = entryStart_.size();
    std::vector<size_t> ends(count);
    for (size_t e = 0; e < count; ++e) ends[e] = LineEnd(entryLine_[e]);
    const LineSuffixes suffixes{text_, entryStart_, ends};

    groups_.assign(groupIds_.Size(), Slice{});
    for (uint32_t group : entryGroup_) ++groups_[group].last;
    uint32_t start = 0;
    for (Slice& slice : groups_) {
        const uint32_t size = slice.last;
        slice.first = slice.last = start;
        start += size;
    }
    auto placeByGroup = [&](std::span<const uint32_t> entries, std::vector<uint32_t>& order) {
        for (Slice& slice : groups_) slice.last = slice.first;
        for (uint32_t e : entries) order[groups_[entryGroup_[e]].last++] = e;
    };
    std::vector<uint32_t> inTextOrder(count);
    for (size_t e = 0; e < count; ++e) inTextOrder[e] = static_cast<uint32_t>(e);
    std::vector<uint32_t> order(count);
    placeByGroup(inTextOrder, order);

    // The groups are sorted apart, each with its share of the budget.
    relation.assign(count, kDiffersFromPrevious);
    std::vector<uint8_t> groupSorted(groups_.size(), 1);
    for (size_t group = 0; group < groups_.size(); ++group) {
        const Slice& slice = groups_[group];
        const size_t size = slice.last - slice.first;
        size_t budget = 4 * size + text_.size() / 8 * size / std::max<size_t>(count, 1) + 1024;
        groupSorted[group] = SortSuffixesByChunks(suffixes, std::span(order).subspan(slice.first, size),
                                                  std::span(relation).subspan(slice.first, size), budget);
    }
    const bool sorted = std::all_of(groupSorted.begin(), groupSorted.end(), [](uint8_t done) { return done != 0; });
    if (!sorted) placeByGroup(SortSemicolonSuffixesByDoubling(suffixes), order);

    sortedPlace.assign(count, 0);
    std::vector<size_t> starts(count);
    std::vector<size_t> sortedEnds(count);
    std::vector<uint32_t> lines(count);
    for (size_t i = 0; i < count; ++i) {
        sortedPlace[order[i]] = static_cast<uint32_t>(i);
        starts[i] = entryStart_[order[i]];
        sortedEnds[i] = ends[order[i]];
        lines[i] = entryLine_[order[i]];
    }
    entryStart_ = std::move(starts);
    entryEnd_ = std::move(sortedEnds);
    entryLine_ = std::move(lines);
    for (size_t i = 0; i < count; ++i) inTextOrder[i] = entryGroup_[order[i]];
    entryGroup_ = std::move(inTextOrder);
    return sorted;
}

// Describes the whole suffix of every line from its second ";" (when that
// is an entry), one run of equal suffixes in the sorted order at a time, and
// enters one line of each run in the hash.
void BackupIndex::IndexWholeSuffixes(const std::vector<uint32_t>& sortedPlace, const std::vector<uint8_t>& relation)
{
    // Per place in the sorted order: whether it is a line's second ";", and then its hash.
    std::vector<uint8_t> isSecondSemicolon(entryStart_.size(), 0);
    std::vector<uint64_t> hashAt(entryStart_.size());
    size_t count = 0;
    for (size_t line = 0; line < secondSemicolonEntry_.size(); ++line) {
        const uint32_t entry = secondSemicolonEntry_[line];
        if (entry == kNone) continue;
        isSecondSemicolon[sortedPlace[entry]] = 1;
        hashAt[sortedPlace[entry]] = secondSemicolonHash_[line];
        ++count;
    }
    wholeSuffixSlots_.assign(std::bit_ceil(std::max<size_t>(16, 2 * count)), 0);
    lineSuffix_.assign(LineCount(), WholeSuffix{});
    struct Holder {
        uint64_t hash;
        uint32_t line, group;
    };
    std::vector<Holder> holders;  // per run described, its first line
    holders.reserve(count);
    for (uint32_t group = 0; group < groups_.size(); ++group) {
        const Slice& slice = groups_[group];
        for (uint32_t first = slice.first, end = first; first < slice.last; first = end) {
            Holder holder{0, kNone, group};  // the first line of the run that is described
            for (end = first; end < slice.last && (end == first || relation[end] == kEqualsPrevious); ++end)
                if (isSecondSemicolon[end] && entryLine_[end] < holder.line) {
                    holder.line = entryLine_[end];
                    holder.hash = hashAt[end];
                }
            if (holder.line == kNone) continue;
            const auto length = static_cast<uint32_t>(entryEnd_[first] - entryStart_[first]);
            // Longer suffixes that start with this one follow the equal ones.
            uint32_t hi = end;
            if (hi < slice.last && relation[hi] == kExtendsPrevious) {
                const std::string_view suffix = Suffix(first);
                hi = GallopUp(hi, slice.last - 1, [&](uint32_t e) { return ComparePrefix(e, suffix) == 0; }) + 1;
            }
            const WholeSuffix described{length, group, first, hi,
                                        entryLine_[firstLine_.ArgMin(first, hi - 1)]};
            for (uint32_t e = first; e < end; ++e)
                if (isSecondSemicolon[e]) lineSuffix_[entryLine_[e]] = described;
            holders.push_back(holder);
        }
    }
    // Entered a little after their slots are fetched, so that the fetches overlap.
    constexpr size_t kAhead = 16;
    const size_t mask = wholeSuffixSlots_.size() - 1;
    for (size_t i = 0; i < holders.size(); ++i) {
        if (i + kAhead < holders.size()) Prefetch(&wholeSuffixSlots_[holders[i + kAhead].hash & mask]);
        const auto [hash, line, group] = holders[i];
        // A rare other suffix of the same hash in the group finds no slot: it is searched for.
        const size_t slot = SlotOf(hash, group);
        if (wholeSuffixSlots_[slot] == 0) wholeSuffixSlots_[slot] = (hash >> 32 << 32) | (line + 1u);
    }
}

// The slot that holds a line of this hash (its upper half) and group, or
// the free slot where one belongs.
size_t BackupIndex::SlotOf(uint64_t hash, uint32_t group) const
{
    const size_t mask = wholeSuffixSlots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint64_t held = wholeSuffixSlots_[slot];
        if (held == 0) return slot;
        if (held >> 32 == hash >> 32 && lineSuffix_[(held & 0xFFFFFFFFu) - 1].group == group) return slot;
    }
}

// The description of the whole suffix equal to tail in the group; none when
// there is none or the hash misses it. Backup lines tend to come in the
// order of the IMAGE lines, so the line after the last one found is tried first.
const BackupIndex::WholeSuffix* BackupIndex::FindWholeSuffix(uint32_t group, std::string_view tail)
{
    if (wholeSuffixSlots_.empty()) return nullptr;
    auto holdsTail = [&](size_t line) {
        const WholeSuffix& known = lineSuffix_[line];
        return known.length == tail.size() && known.group == group &&
               std::string_view(text_).substr(LineEnd(line) - known.length, known.length) == tail;
    };
    if (expectedLine_ < LineCount() && holdsTail(expectedLine_)) return &lineSuffix_[expectedLine_++];
    const uint64_t held = wholeSuffixSlots_[SlotOf(HashOf(group, tail), group)];
    if (held == 0) return nullptr;
    const size_t line = (held & 0xFFFFFFFFu) - 1;
    if (!holdsTail(line)) return nullptr;
    expectedLine_ = line + 1;
    return &lineSuffix_[line];
}

// The order of an entry's suffix against tail, over tail's length.
int BackupIndex::ComparePrefix(uint32_t entry, std::string_view tail) const
{
    return Suffix(entry).substr(0, tail.size()).compare(tail);
}

// The entries [lo, hi) of the group whose suffixes start with tail; false
// when there are none.
bool BackupIndex::TailRange(uint32_t group, std::string_view tail, uint32_t& lo, uint32_t& hi) const
{
    uint32_t a = groups_[group].first;
    uint32_t b = groups_[group].last;
    while (a < b) {
        const uint32_t mid = a + (b - a) / 2;
        if (ComparePrefix(mid, tail) < 0) a = mid + 1; else b = mid;
    }
    lo = a;
    b = groups_[group].last;
    while (a < b) {
        const uint32_t mid = a + (b - a) / 2;
        if (ComparePrefix(mid, tail) == 0) a = mid + 1; else b = mid;
    }
    hi = a;
    return lo < hi;
}

// True when the tail occurs at a ";" of the line up to position 10; the key's
// own ";" is the first of them.
bool BackupIndex::HoldsTailEarly(size_t line, size_t keyLength, std::string_view tail) const
{
    const std::string_view text = Line(line);
    for (size_t at = keyLength - 1; at < kLastEarlyPosition && at < text.size(); ++at)
        if (text[at] == kSeparator && text.substr(at).starts_with(tail)) return true;
    return false;
}

// The smallest line of the entries [first, last] that does not hold the tail
// early; the ranges left after ruling a line out wait in a heap by their minimum.
std::optional<size_t> BackupIndex::FirstQualifying(uint32_t first, uint32_t last, size_t keyLength,
                                                   std::string_view tail, bool& ruledOut) const
{
    struct Range {
        uint32_t line, first, last, best;
        bool operator>(const Range& other) const { return line > other.line; }
    };
    auto range = [&](uint32_t a, uint32_t b) {
        const uint32_t best = static_cast<uint32_t>(firstLine_.ArgMin(a, b));
        return Range{entryLine_[best], a, b, best};
    };
    std::priority_queue<Range, std::vector<Range>, std::greater<Range>> waiting;
    waiting.push(range(first, last));
    while (!waiting.empty()) {
        const Range r = waiting.top();
        waiting.pop();
        if (keyLength > kLastEarlyPosition || !HoldsTailEarly(r.line, keyLength, tail)) return r.line;
        ruledOut = true;
        if (r.best > r.first) waiting.push(range(r.first, r.best - 1));
        if (r.best < r.last) waiting.push(range(r.best + 1, r.last));
    }
    return std::nullopt;
}

std::optional<size_t> BackupIndex::FirstMatch(std::string_view key, std::string_view tail)
{
    if (!IsWellFormed(key, tail)) return FirstMatchByScan(key, tail);
    const std::optional<uint32_t> group = groupIds_.Find(key);
    if (!group) return std::nullopt;
    uint32_t lo = 0;
    uint32_t hi = 0;
    uint32_t firstCandidate = 0;
    if (const WholeSuffix* known = FindWholeSuffix(*group, tail)) {
        lo = known->lo;
        hi = known->hi;
        firstCandidate = known->firstLine;
    } else {
        if (!MayStartSomeSuffix(*group, tail) || !TailRange(*group, tail, lo, hi)) return std::nullopt;
        firstCandidate = entryLine_[firstLine_.ArgMin(lo, hi - 1)];
    }
    // Usually the first candidate holds the tail nowhere early: no search further.
    if (key.size() > kLastEarlyPosition || !HoldsTailEarly(firstCandidate, key.size(), tail)) return firstCandidate;

    std::string memoKey;
    memoKey.reserve(key.size() + tail.size());
    memoKey.append(key).append(tail);
    if (const auto known = ruledOutAnswers_.find(memoKey); known != ruledOutAnswers_.end()) {
        if (known->second < 0) return std::nullopt;
        return static_cast<size_t>(known->second);
    }
    bool ruledOut = false;
    const std::optional<size_t> answer = FirstQualifying(lo, hi - 1, key.size(), tail, ruledOut);
    if (ruledOut) ruledOutAnswers_.emplace(std::move(memoKey), answer ? static_cast<int64_t>(*answer) : -1);
    return answer;
}

// The rule itself, line by line, for a key or tail of another shape.
std::optional<size_t> BackupIndex::FirstMatchByScan(std::string_view key, std::string_view tail) const
{
    if (key.empty() || tail.empty()) return std::nullopt;
    for (size_t line = 0; line < LineCount(); ++line) {
        const std::string_view text = Line(line);
        if (!text.starts_with(key)) continue;
        const size_t at = text.find(tail);
        if (at != std::string_view::npos && at + 1 > kLastEarlyPosition) return line;
    }
    return std::nullopt;
}

}  // namespace tarvel
