// The repairs' hash tables probe linearly, so a hash that gives many keys
// one slot turns each probe into a walk over all of them. Without timing:
// the longest run of taken slots for realistic keys, on every system (a
// 32-bit size_t once left half of the hash constant).

#include "data/byte_string_hash.h"
#include "repairs/key_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

constexpr size_t kKeys = 100000;
// Expected about 40 at this load; a bad spread gives thousands.
constexpr size_t kLongestAllowed = 150;

std::vector<std::string> UnoLike()  // 12 digits, rising by 1 to 3 as new items get them
{
    std::vector<std::string> keys;
    unsigned long long uno = 100000;
    for (size_t i = 0; i < kKeys; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%012llu", uno);
        keys.emplace_back(text);
        uno += 1 + i % 3;
    }
    return keys;
}

std::vector<std::string> InventoryLike()  // short numbers, and the same with a prefix
{
    std::vector<std::string> keys;
    for (size_t i = 0; i < kKeys / 2; ++i) {
        keys.push_back(std::to_string(i));
        keys.push_back("ИНВ-" + std::to_string(i));
    }
    return keys;
}

// Linear probing of 32 bits of each key's hash into 2^18 slots.
size_t LongestRunOf(const std::vector<std::string>& keys, const std::function<uint32_t(uint64_t)>& bits)
{
    const size_t size = size_t{1} << 18;
    std::vector<bool> taken(size);
    for (const std::string& key : keys) {
        size_t slot = bits(HashBytes(key)) & (size - 1);
        while (taken[slot]) slot = (slot + 1) & (size - 1);
        taken[slot] = true;
    }
    size_t longest = 0, run = 0;
    for (size_t i = 0; i < 2 * size; ++i) {
        run = taken[i % size] ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(KeySpread, LongestProbeRunStaysShort)
{
    const struct {
        const char* name;
        std::vector<std::string> keys;
    } sets[] = {{"UNO-like", UnoLike()}, {"inventory-like", InventoryLike()}};
    for (const auto& set : sets) {
        KeyTable table;
        for (const std::string& key : set.keys) table.Add(key);
        EXPECT_EQ(table.Size(), kKeys) << set.name;
        EXPECT_LE(table.LongestRun(), kLongestAllowed) << set.name << ": KeyTable";
        // Tables that place by the lower half and check by the upper one, and the other way round.
        EXPECT_LE(LongestRunOf(set.keys, [](uint64_t h) { return static_cast<uint32_t>(h); }), kLongestAllowed)
            << set.name << ": lower half";
        EXPECT_LE(LongestRunOf(set.keys, [](uint64_t h) { return static_cast<uint32_t>(h >> 32); }), kLongestAllowed)
            << set.name << ": upper half";
    }
}

}  // namespace
}  // namespace tarvel
