#pragma once
// Numbers for byte strings, 0, 1, 2, ... in the order they are first added:
// an open-addressing hash table, quicker than a map of nodes for the few
// short keys looked up once per line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/byte_string_hash.h"

namespace tarvel {

class KeyTable {
public:
    KeyTable() : slots_(16, kFree) {}

    size_t Size() const { return keys_.size(); }
    const std::string& KeyOf(uint32_t id) const { return keys_[id]; }

    std::optional<uint32_t> Find(std::string_view key) const
    {
        const uint64_t slot = slots_[SlotOf(key, Hash(key))];
        if (slot == kFree) return std::nullopt;
        return static_cast<uint32_t>(slot);
    }

    // The number of the key, added when it is new.
    uint32_t Add(std::string_view key)
    {
        const uint64_t hash = Hash(key);
        const size_t slot = SlotOf(key, hash);
        if (slots_[slot] != kFree) return static_cast<uint32_t>(slots_[slot]);
        const auto id = static_cast<uint32_t>(keys_.size());
        keys_.emplace_back(key);
        slots_[slot] = (hash & kHashPart) | id;
        if (2 * keys_.size() > slots_.size()) Grow();
        return id;
    }

    // The longest run of taken slots, which no probe passes beyond: with
    // keys spread well it stays a few dozen however many keys there are.
    size_t LongestRun() const
    {
        size_t longest = 0, run = 0;
        for (size_t i = 0; i < 2 * slots_.size() && longest < slots_.size(); ++i) {
            run = slots_[i % slots_.size()] == kFree ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        return longest;
    }

private:
    // A slot holds the upper half of its key's hash (which also places it) and
    // the key's number, so that a probe reads the key itself only when the
    // halves agree, and growing reads no key.
    static constexpr uint64_t kFree = ~uint64_t{0};
    static constexpr uint64_t kHashPart = ~uint64_t{0} << 32;

    static uint64_t Hash(std::string_view key) { return HashBytes(key); }

    // The slot that holds the key, or the free slot where it belongs.
    size_t SlotOf(std::string_view key, uint64_t hash) const
    {
        const size_t mask = slots_.size() - 1;
        for (size_t slot = (hash >> 32) & mask;; slot = (slot + 1) & mask) {
            const uint64_t held = slots_[slot];
            if (held == kFree) return slot;
            if ((held & kHashPart) == (hash & kHashPart) && keys_[static_cast<uint32_t>(held)] == key) return slot;
        }
    }

    void Grow()
    {
        std::vector<uint64_t> old(2 * slots_.size(), kFree);
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const uint64_t held : old) {
            if (held == kFree) continue;
            size_t slot = (held >> 32) & mask;
            while (slots_[slot] != kFree) slot = (slot + 1) & mask;
            slots_[slot] = held;
        }
    }

    std::vector<std::string> keys_;
    std::vector<uint64_t> slots_;
};

}  // namespace tarvel
