#pragma once
// The suffix array of a byte text: the start positions of all its suffixes
// in byte order (unsigned; a suffix sorts before the longer ones it is a
// prefix of). Built by induced sorting (SA-IS) in linear time; the reduced
// problems are sorted inside the result, so that little memory is needed
// beside it.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvel {

// text.size() must stay below 2^31.
std::vector<int32_t> BuildSuffixArray(std::string_view text);

}  // namespace tarvel
