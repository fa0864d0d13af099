#pragma once
// For every piece of a text (Width bytes, 4 or 8, never across a line end),
// the list of the places where it lies, in text order; pieces share lists by
// a hash of their bytes. An occurrence of a name holds each of its pieces, so
// the places of its rarest piece, tried in order, give its first occurrence.
//
// Each entry holds the place in its low bits and, in the bits a place does
// not need, a print of the four bytes before the piece: a name prefers a
// piece with four of its own bytes before it, and most places that cannot
// hold the name are then passed over without reading the text there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tarvel {

class PieceLists {
public:
    enum class Answer { kFound, kAbsent, kTooCostly };

    // text: the lines, each followed by the line-end byte; lineStart: where
    // each begins. Both must outlive the lists.
    PieceLists(size_t width, std::string_view text, const std::vector<size_t>& lineStart);

    // The first place of name (at least Width bytes) in the text. Gives up
    // with kTooCostly once `tried` (places passed, plus bytes compared) would
    // pass allowance.
    Answer FirstOccurrence(std::string_view name, size_t allowance, size_t& position, size_t& tried) const;

private:
    uint32_t Bucket(const char* piece) const;
    uint32_t PrintOfBytes(const char* bytes) const;
    uint32_t PrecedingPrint(size_t place) const;
    std::string_view LineText(size_t line) const;
    uint32_t Count(uint32_t bucket) const { return start_[bucket + 1] - start_[bucket]; }

    size_t width_;
    std::string_view text_;
    const std::vector<size_t>& lineStart_;
    int bucketBits_ = 0;
    int placeBits_ = 0;
    int printBits_ = 0;
    // start_[b] .. start_[b + 1]: the range of places_ that lists bucket b.
    std::vector<uint32_t> start_;
    std::unique_ptr<uint32_t[]> places_;
};

}  // namespace tarvel
