#pragma once
// Numbers 0, 1, 2, ... for texts in the order they are first added, as
// KeyTable gives them, for the millions of UNO texts and inventory numbers of
// a large table: a text of decimal digits alone (at most 17 of them, leading
// zeros kept) is held as an integer with its length, in 8 bytes and no
// string; any other text is held by a KeyTable.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "repairs/key_table.h"

namespace tarvel {

class TextIds {
public:
    TextIds() : slots_(16, kFree) {}

    size_t Size() const { return codes_.size(); }
    // The number of the text, added when it is new.
    uint32_t Add(std::string_view text);
    std::optional<uint32_t> Find(std::string_view text) const;
    std::string TextOf(uint32_t id) const;
    // The longest run of taken slots (for tests of the spread).
    size_t LongestRun() const;

private:
    static constexpr uint32_t kFree = 0xFFFFFFFFu;
    // A text held by the KeyTable: this bit and its number there.
    static constexpr uint64_t kOtherText = uint64_t{1} << 63;
    static constexpr size_t kMostDigits = 17;
    static constexpr int kLengthShift = 57;  // 10^17 < 2^57

    // The code of a text of digits; none for any other text.
    static std::optional<uint64_t> DigitsCode(std::string_view text);
    // The code of the text if it has one (a text of digits always has).
    std::optional<uint64_t> CodeOf(std::string_view text) const;
    size_t SlotOf(uint64_t code) const;
    void Grow();

    std::vector<uint64_t> codes_;  // per number: its text's code
    std::vector<uint32_t> slots_;  // numbers placed by their codes' hash
    KeyTable others_;
};

}  // namespace tarvel
