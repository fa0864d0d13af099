#pragma once
// The first place of every byte string of 1 to 3 bytes in a text, taken in
// one pass: a name that short is answered by a look-up, whether the text
// holds it or not.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvel {

class ShortNames {
public:
    static constexpr size_t kMaxLength = 3;

    // The text must stay below 4 GiB.
    explicit ShortNames(std::string_view text);

    // The first place of name (1 to kMaxLength bytes); none when absent.
    std::optional<size_t> FirstOccurrence(std::string_view name) const;

private:
    static constexpr uint32_t kAbsent = 0xFFFFFFFFu;

    uint32_t firstByte_[256];
    std::vector<uint32_t> firstPair_;    // by the two bytes' value
    // The three-byte strings the text holds, each as its value (high half)
    // and first place (low half), by value.
    std::vector<uint64_t> firstTriple_;
};

}  // namespace tarvel
