// Texts of digits are held as integers with their length: texts that differ
// only in leading zeros or in length must stay apart, every text must come
// back as it went in, and the numbers must follow the order of adding, texts
// of digits and others mixed.

#include "repairs/text_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel {
namespace {

TEST(TextIds, KeepsEveryTextApartAndGivesItBack)
{
    const std::vector<std::string> texts = {
        "000000100001", "100001", "0100001", "0", "00", "", " 1", "1 ", "12a", "-5",
        "99999999999999999",    // 17 digits: the most held as an integer
        "999999999999999999",   // 18: held as text
        "00000000000000000",    // 17 zeros
        "\xB9" "17",            // a sign before the digits
    };
    TextIds ids;
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(ids.Add(texts[i]), i) << "'" << texts[i] << "'";
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(ids.Add(texts[i]), i) << "again '" << texts[i] << "'";
        EXPECT_EQ(ids.Find(texts[i]), i) << "'" << texts[i] << "'";
        EXPECT_EQ(ids.TextOf(static_cast<uint32_t>(i)), texts[i]);
    }
    EXPECT_EQ(ids.Size(), texts.size());
    for (const char* absent : {"000000100002", "1", "000", "12b", "9999999999999999999"})
        EXPECT_FALSE(ids.Find(absent)) << absent;
}

// Many UNOs, as a large table holds them: the table grows without losing any.
TEST(TextIds, HoldsManyUnosThroughItsGrowth)
{
    TextIds ids;
    std::vector<std::string> unos;
    for (unsigned long long uno = 100000; unos.size() < 50000; uno += 3) {
        unos.push_back(std::to_string(uno));
        unos.back().insert(0, 12 - unos.back().size(), '0');
        ASSERT_EQ(ids.Add(unos.back()), unos.size() - 1);
    }
    for (size_t i = 0; i < unos.size(); i += 7) {
        EXPECT_EQ(ids.Find(unos[i]), i);
        EXPECT_EQ(ids.TextOf(static_cast<uint32_t>(i)), unos[i]);
    }
    EXPECT_FALSE(ids.Find("000000100001"));
}

// UNOs side by side in their slots must still leave the probe runs short:
// numbers in a row, in steps of one to three, and in steps that share their
// low bits (about 140 at most here; a bad spread gives runs of thousands).
TEST(TextIds, ProbeRunsStayShort)
{
    const struct {
        const char* what;
        unsigned long long step;  // 0: one to three in turn
    } sets[] = {{"one to three", 0}, {"every number", 1}, {"steps of 8", 8}, {"steps of 1024", 1024}};
    for (const auto& set : sets) {
        TextIds ids;
        unsigned long long uno = 100000;
        for (size_t i = 0; i < 100000; ++i, uno += set.step ? set.step : 1 + i % 3) {
            std::string text = std::to_string(uno);
            ids.Add(text.insert(0, 12 - text.size(), '0'));
        }
        EXPECT_LE(ids.LongestRun(), 250u) << set.what;
    }
}

}  // namespace
}  // namespace tarvel
