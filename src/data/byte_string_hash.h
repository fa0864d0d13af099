#pragma once
// Hashes of byte strings. HashBytes gives 64 well-mixed bits on every
// system, whatever the width of size_t (std::hash gives 32 bits on a 32-bit
// system), so that open-addressing tables may take a key's slot from one half
// and a check of it from the other. ByteStringHash takes a string_view too,
// so that sets and maps keyed by std::string are searched without copying
// the key.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarvel {

inline uint64_t HashBytes(std::string_view bytes)
{
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    // Each step is one-to-one in the hash so far and in the word, so keys of
    // one length up to 8 bytes never collide before the final mix.
    auto step = [](uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        return hash ^ (hash >> 32);
    };
    uint64_t hash = (bytes.size() + 1) * kMultiplier;
    const char* at = bytes.data();
    size_t left = bytes.size();
    for (; left >= 8; at += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        hash = step(hash, word);
    }
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, at, left);
        hash = step(hash, word);
    }
    // The finish of MurmurHash3: every input bit reaches every output bit.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

struct ByteStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return static_cast<size_t>(HashBytes(text)); }
};

}  // namespace tarvel
