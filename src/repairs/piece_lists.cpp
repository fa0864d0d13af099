#include "repairs/piece_lists.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tarvel {

namespace {
constexpr size_t kPrint = 4;  // bytes before a piece that its print stands for
// About one bucket for every 32 bytes of text: real text holds far fewer
// distinct pieces than places, so most pieces still get a bucket of their own,
// while the table stays small enough to be mostly in the cache.
constexpr int kMinBucketBits = 8;
constexpr int kMaxBucketBits = 22;
// The buckets' high bits that part the places first.
constexpr int kPartBits = 8;
static_assert(kMaxBucketBits - kPartBits <= 16, "the low bits of a bucket are kept in 16 bits");
// A piece whose places carry a usable print is chosen over a rarer one unless
// it lies in this many times as many places.
constexpr size_t kPrintedCountFactor = 16;
}  // namespace

// Lists where the pieces lie, bucket by bucket, in two steps that each write
// to few places at a time (one write per byte to random places of lists far
// larger than the caches is what would cost most): the places go first to
// one of 256 parts by their bucket's high bits, in text order, then each part
// is sorted by the low bits in a buffer of its own size.
PieceLists::PieceLists(size_t width, std::string_view text, const std::vector<size_t>& lineStart)
    : width_(width), text_(text), lineStart_(lineStart)
{
    bucketBits_ = std::clamp(static_cast<int>(std::bit_width(text_.size() / 32)), kMinBucketBits, kMaxBucketBits);
    placeBits_ = static_cast<int>(std::bit_width(text_.size()));
    printBits_ = 32 - placeBits_;
    const int lowBits = bucketBits_ - kPartBits;
    const uint32_t lowMask = (1u << lowBits) - 1;
    const auto forEachPlace = [&](auto take) {
        for (size_t line = 0; line < lineStart_.size(); ++line) {
            const std::string_view bytes = LineText(line);
            for (size_t i = 0; i + width_ <= bytes.size(); ++i) take(lineStart_[line] + i);
        }
    };

    std::vector<uint32_t> partStart((size_t{1} << kPartBits) + 1, 0);
    forEachPlace([&](size_t place) { ++partStart[(Bucket(text_.data() + place) >> lowBits) + 1]; });
    for (size_t t = 1; t < partStart.size(); ++t) partStart[t] += partStart[t - 1];
    const size_t total = partStart.back();
    // Each entry with its bucket's low bits beside it, until the parts are sorted.
    places_ = std::make_unique_for_overwrite<uint32_t[]>(total);
    auto lows = std::make_unique_for_overwrite<uint16_t[]>(total);
    std::vector<uint32_t> next(partStart.begin(), partStart.end() - 1);
    forEachPlace([&](size_t place) {
        const uint32_t bucket = Bucket(text_.data() + place);
        const uint32_t k = next[bucket >> lowBits]++;
        places_[k] = static_cast<uint32_t>(place | uint64_t{PrecedingPrint(place)} << placeBits_);
        lows[k] = static_cast<uint16_t>(bucket & lowMask);
    });

    start_.assign((size_t{1} << bucketBits_) + 1, 0);
    uint32_t largest = 0;
    for (size_t t = 0; t + 1 < partStart.size(); ++t) largest = std::max(largest, partStart[t + 1] - partStart[t]);
    std::vector<uint32_t> sorted(largest);
    std::vector<uint32_t> lowStart(size_t{lowMask} + 2);
    for (size_t t = 0; t + 1 < partStart.size(); ++t) {
        const uint32_t first = partStart[t];
        const uint32_t last = partStart[t + 1];
        std::fill(lowStart.begin(), lowStart.end(), 0);
        for (uint32_t k = first; k < last; ++k) ++lowStart[lows[k] + 1u];
        for (size_t j = 1; j < lowStart.size(); ++j) lowStart[j] += lowStart[j - 1];
        for (size_t j = 0; j <= lowMask; ++j) start_[(t << lowBits) + j] = first + lowStart[j];
        for (uint32_t k = first; k < last; ++k) sorted[lowStart[lows[k]]++] = places_[k];
        std::copy(sorted.begin(), sorted.begin() + (last - first), places_.get() + first);
    }
    start_.back() = static_cast<uint32_t>(total);
}

std::string_view PieceLists::LineText(size_t line) const
{
    const size_t end = line + 1 < lineStart_.size() ? lineStart_[line + 1] : text_.size();
    return text_.substr(lineStart_[line], end - 1 - lineStart_[line]);
}

uint32_t PieceLists::Bucket(const char* piece) const
{
    if (width_ == 8) {
        uint64_t value;
        std::memcpy(&value, piece, 8);
        return static_cast<uint32_t>((value * 0x9E3779B97F4A7C15ull) >> (64 - bucketBits_));
    }
    uint32_t value;
    std::memcpy(&value, piece, 4);
    return (value * 0x9E3779B1u) >> (32 - bucketBits_);
}

uint32_t PieceLists::PrecedingPrint(size_t place) const
{
    // Before the start of the text, zeros (no name can lie there at an offset
    // of four or more anyway).
    char bytes[kPrint] = {};
    if (place >= kPrint) std::memcpy(bytes, text_.data() + place - kPrint, kPrint);
    return PrintOfBytes(bytes);
}

uint32_t PieceLists::PrintOfBytes(const char* bytes) const
{
    if (printBits_ == 0) return 0;
    uint32_t value;
    std::memcpy(&value, bytes, kPrint);
    return (value * 0x85EBCA77u) >> (32 - printBits_);
}

// Tries, in text order, each place where the name's rarest piece lies as the
// place of that piece within the name: the first place that holds the whole
// name is its first occurrence. A piece with four bytes of the name before it
// is preferred unless it is much less rare (names differ mostly at their
// ends, in a number), so that the prints of its places sort most of them out.
PieceLists::Answer PieceLists::FirstOccurrence(std::string_view name, size_t allowance, size_t& position,
                                               size_t& tried) const
{
    size_t offset = 0;
    uint32_t rarest = Bucket(name.data());
    size_t printedOffset = 0;
    uint32_t printedRarest = 0;
    for (size_t i = 1; i + width_ <= name.size(); ++i) {
        const uint32_t bucket = Bucket(name.data() + i);
        if (Count(bucket) < Count(rarest)) {
            rarest = bucket;
            offset = i;
        }
        if (i >= kPrint && (printedOffset == 0 || Count(bucket) < Count(printedRarest))) {
            printedRarest = bucket;
            printedOffset = i;
        }
    }
    const bool printed = printedOffset != 0 && printBits_ > 0 &&
                         Count(printedRarest) <= kPrintedCountFactor * size_t{Count(rarest)};
    if (printed) {
        rarest = printedRarest;
        offset = printedOffset;
    }
    const uint32_t placeMask = placeBits_ >= 32 ? ~0u : (1u << placeBits_) - 1;
    const uint32_t wanted = printed ? PrintOfBytes(name.data() + offset - kPrint) : 0;
    tried = 0;
    for (uint32_t k = start_[rarest]; k < start_[rarest + 1]; ++k) {
        const uint32_t entry = places_[k];
        // Each place passed over costs a little, each comparison its length.
        ++tried;
        if (printed && (entry >> placeBits_) != wanted) {
            if (tried > allowance) return Answer::kTooCostly;
            continue;
        }
        const size_t piece = entry & placeMask;
        if (piece < offset || piece - offset + name.size() > text_.size()) continue;
        tried += name.size();
        if (tried > allowance) return Answer::kTooCostly;
        if (std::memcmp(text_.data() + piece - offset, name.data(), name.size()) == 0) {
            position = piece - offset;
            return Answer::kFound;
        }
    }
    return Answer::kAbsent;
}

}  // namespace tarvel
