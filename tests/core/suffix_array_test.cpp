// The suffix array construction against a plain sort of the suffixes, on texts
// that exercise its recursion: runs of one byte, repeats of a short pattern,
// small and full alphabets, bytes above 127.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "repairs/suffix_array.h"

namespace tarvel {
namespace {

std::vector<int32_t> SortedPlainly(std::string_view text)
{
    std::vector<int32_t> order(text.size());
    std::iota(order.begin(), order.end(), 0);
    const auto bytes = [&](int32_t i) {
        const auto* begin = reinterpret_cast<const unsigned char*>(text.data()) + i;
        return std::basic_string_view<unsigned char>(begin, text.size() - static_cast<size_t>(i));
    };
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return bytes(a) < bytes(b); });
    return order;
}

TEST(SuffixArray, OrdersEverySuffix)
{
    std::vector<std::string> texts = {"", "a", "ab", "ba", "aa", "aaaaaaaaaaaaaaaaaaaaaaa", "banana", "mississippi",
                                      "abababababababababab", "abcabcabcabcabcab", std::string("\0\xff\0\xff\x80", 5),
                                      "\t\tA\r\tB\r\t\tA\r\t\tA\r"};
    std::string longRun;
    for (int i = 0; i < 40; ++i) longRun += std::string(static_cast<size_t>(i % 7 + 1), 'x') + "y";
    texts.push_back(longRun);
    std::mt19937 random(7);
    for (const int alphabet : {2, 3, 4, 26, 256})
        for (const size_t size : {17u, 200u, 3000u}) {
            std::string text(size, '\0');
            for (char& c : text) c = static_cast<char>(alphabet == 256 ? random() % 256 : 'a' + random() % alphabet);
            texts.push_back(text);
        }
    for (const std::string& text : texts)
        EXPECT_EQ(BuildSuffixArray(text), SortedPlainly(text)) << "text of " << text.size() << " bytes: " << text;
}

}  // namespace
}  // namespace tarvel
