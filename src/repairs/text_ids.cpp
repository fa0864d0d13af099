#include "repairs/text_ids.h"

#include <algorithm>

namespace tarvel {

namespace {

// Spreads every bit of the code over the low bits that place it, in 64 bits
// whatever the width of size_t.
uint64_t Mixed(uint64_t code)
{
    code = (code ^ (code >> 30)) * 0xBF58476D1CE4E5B9ull;
    code = (code ^ (code >> 27)) * 0x94D049BB133111EBull;
    return code ^ (code >> 31);
}

// Where a code's probe starts: eight numbers in a row (UNOs given one after
// another, as a table and an IMAGE list them) lie side by side, so that a run
// of look-ups in that order mostly stays in the memory fetched for the one
// before; the eights themselves are spread.
uint64_t Home(uint64_t code) { return Mixed(code >> 3) + (code & 7); }

}  // namespace

std::optional<uint64_t> TextIds::DigitsCode(std::string_view text)
{
    if (text.empty() || text.size() > kMostDigits) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return uint64_t{text.size()} << kLengthShift | value;
}

std::optional<uint64_t> TextIds::CodeOf(std::string_view text) const
{
    if (const auto code = DigitsCode(text)) return code;
    if (const auto other = others_.Find(text)) return kOtherText | *other;
    return std::nullopt;
}

size_t TextIds::SlotOf(uint64_t code) const
{
    const size_t mask = slots_.size() - 1;
    for (size_t slot = static_cast<size_t>(Home(code)) & mask;; slot = (slot + 1) & mask)
        if (slots_[slot] == kFree || codes_[slots_[slot]] == code) return slot;
}

uint32_t TextIds::Add(std::string_view text)
{
    const std::optional<uint64_t> digits = DigitsCode(text);
    const uint64_t code = digits ? *digits : kOtherText | others_.Add(text);
    const size_t slot = SlotOf(code);
    if (slots_[slot] != kFree) return slots_[slot];
    const auto id = static_cast<uint32_t>(codes_.size());
    codes_.push_back(code);
    slots_[slot] = id;
    if (2 * codes_.size() > slots_.size()) Grow();
    return id;
}

std::optional<uint32_t> TextIds::Find(std::string_view text) const
{
    const std::optional<uint64_t> code = CodeOf(text);
    if (!code) return std::nullopt;
    const uint32_t id = slots_[SlotOf(*code)];
    if (id == kFree) return std::nullopt;
    return id;
}

std::string TextIds::TextOf(uint32_t id) const
{
    const uint64_t code = codes_[id];
    if (code & kOtherText) return others_.KeyOf(static_cast<uint32_t>(code & ~kOtherText));
    std::string text(static_cast<size_t>(code >> kLengthShift), '0');
    uint64_t value = code & ((uint64_t{1} << kLengthShift) - 1);
    for (size_t i = text.size(); i-- > 0 && value > 0; value /= 10) text[i] = static_cast<char>('0' + value % 10);
    return text;
}

size_t TextIds::LongestRun() const
{
    size_t longest = 0;
    size_t run = 0;
    for (size_t i = 0; i < 2 * slots_.size(); ++i) {  // twice round: a run may wrap
        run = slots_[i & (slots_.size() - 1)] != kFree ? run + 1 : 0;
        longest = std::max(longest, std::min(run, slots_.size()));
    }
    return longest;
}

void TextIds::Grow()
{
    slots_.assign(2 * slots_.size(), kFree);
    const size_t mask = slots_.size() - 1;
    for (uint32_t id = 0; id < codes_.size(); ++id) {
        size_t slot = static_cast<size_t>(Home(codes_[id])) & mask;
        while (slots_[slot] != kFree) slot = (slot + 1) & mask;
        slots_[slot] = id;
    }
}

}  // namespace tarvel
