#include "repairs/short_names.h"

#include <algorithm>

namespace tarvel {

namespace {
uint32_t Byte(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }
}  // namespace

ShortNames::ShortNames(std::string_view text) : firstPair_(size_t{1} << 16, kAbsent)
{
    std::fill(std::begin(firstByte_), std::end(firstByte_), kAbsent);
    // A bit for each three-byte value met: only a first meeting is kept.
    std::vector<uint64_t> seen((size_t{1} << 24) / 64, 0);
    uint32_t pair = 0;
    uint32_t triple = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t byte = Byte(text, i);
        const auto place = static_cast<uint32_t>(i);
        if (firstByte_[byte] == kAbsent) firstByte_[byte] = place;
        pair = (pair << 8 | byte) & 0xFFFFu;
        if (i >= 1 && firstPair_[pair] == kAbsent) firstPair_[pair] = place - 1;
        triple = (triple << 8 | byte) & 0xFFFFFFu;
        if (i >= 2 && !(seen[triple / 64] >> (triple % 64) & 1)) {
            seen[triple / 64] |= uint64_t{1} << (triple % 64);
            firstTriple_.push_back(uint64_t{triple} << 32 | (place - 2));
        }
    }
    std::sort(firstTriple_.begin(), firstTriple_.end());
}

std::optional<size_t> ShortNames::FirstOccurrence(std::string_view name) const
{
    uint32_t value = 0;
    for (size_t i = 0; i < name.size(); ++i) value = value << 8 | Byte(name, i);
    uint32_t place = kAbsent;
    if (name.size() == 1) place = firstByte_[value];
    if (name.size() == 2) place = firstPair_[value];
    if (name.size() == 3) {
        const uint64_t low = uint64_t{value} << 32;
        const auto found = std::lower_bound(firstTriple_.begin(), firstTriple_.end(), low);
        if (found != firstTriple_.end() && *found >> 32 == value) place = static_cast<uint32_t>(*found);
    }
    if (place == kAbsent) return std::nullopt;
    return place;
}

}  // namespace tarvel
