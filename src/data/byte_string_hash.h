#pragma once
// A hash for byte strings that also takes a string_view, so that sets and
// maps keyed by std::string are searched without copying the key.

#include <cstddef>
#include <functional>
#include <string_view>

namespace tarvel {

struct ByteStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

}  // namespace tarvel
