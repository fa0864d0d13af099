// The old-STRUCT index against the search itself: the first line that
// contains the name (Pos > 0), and its leading tabs.

#include "repairs/struct_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/bytestrings.h"

namespace tarvel {
namespace {

std::optional<size_t> FirstLineByRule(const std::vector<std::string>& lines, const std::string& name)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (Pos(name, lines[i]) > 0) return i;
    return std::nullopt;
}

StructIndex IndexOf(const std::vector<std::string>& lines, size_t longPiecesFrom = StructIndex::kLongPiecesFrom)
{
    StructIndex index(0, longPiecesFrom);
    for (const auto& line : lines) index.AddLine(line);
    index.Build();
    return index;
}

// Each test runs with the lists of a small text (4-byte pieces for all
// names) and with those of a large one (8-byte pieces for long names).
class StructIndexPieces : public ::testing::TestWithParam<size_t> {};
INSTANTIATE_TEST_SUITE_P(SmallAndLargeText, StructIndexPieces, ::testing::Values(StructIndex::kLongPiecesFrom, 0));

TEST_P(StructIndexPieces, FindsTheFirstLineHoldingTheName)
{
    const std::vector<std::string> lines = {"PC", "\t\tPC-2", "\tMonitor", "", "\t\t\t", "\tPrinter\nHP", "\t\tMonitor"};
    StructIndex index = IndexOf(lines, GetParam());
    struct Case {
        std::string name;
        std::optional<size_t> line;
    };
    for (const Case& c : std::vector<Case>{{"PC", 0},
                                            {"PC-2", 1},
                                            {"C-", 1},
                                            {"Monitor", 2},
                                            {"\nHP", 5},
                                            {"", std::nullopt},
                                            {"PC-2\r\tMonitor", std::nullopt},  // never across lines
                                            {"Scanner", std::nullopt},
                                            {"\t", 1}}) {
        EXPECT_EQ(index.FirstLineContaining(c.name), c.line) << c.name;
        EXPECT_EQ(FirstLineByRule(lines, c.name), c.line) << c.name << " (rule)";
    }
    EXPECT_EQ(index.LeadingTabs(1), 2);
    EXPECT_EQ(index.LeadingTabs(0), 0);
    EXPECT_EQ(index.LeadingTabs(4), 3);
    EXPECT_EQ(index.LeadingTabs(3), 0);
}

TEST_P(StructIndexPieces, AgreesWithTheRuleOnRandomLines)
{
    std::mt19937 random(1812);
    const std::string alphabet = "\t\tab ;\xB9\xE0";
    auto randomText = [&](size_t maxLength) {
        std::string text;
        const size_t length = random() % (maxLength + 1);
        for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    int found = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> lines(1 + random() % 50);
        for (auto& line : lines) line = randomText(20);
        StructIndex index = IndexOf(lines, GetParam());
        for (int i = 0; i < 60; ++i) {
            std::string name = randomText(5);
            if (random() % 2) {
                const std::string& line = lines[random() % lines.size()];
                const size_t start = line.empty() ? 0 : random() % line.size();
                name = line.substr(start, random() % 8);
            }
            const std::optional<size_t> expected = FirstLineByRule(lines, name);
            found += expected.has_value();
            ASSERT_EQ(index.FirstLineContaining(name), expected) << "round " << round << " name '" << name << "'";
        }
    }
    EXPECT_GT(found, 2000);
}

// Long names whose pieces recur everywhere: the places of the chosen piece
// are sorted out by the bytes before it, so near misses (one byte changed
// before or after the piece) and names at the very start or end of the text
// must still get the rule's answer.
TEST_P(StructIndexPieces, AgreesWithTheRuleOnLongNamesNearMisses)
{
    std::mt19937 random(2026);
    const std::string alphabet = "aab\t";
    auto randomText = [&](size_t minLength, size_t maxLength) {
        std::string text;
        const size_t length = minLength + random() % (maxLength - minLength + 1);
        for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    int found = 0;
    int missed = 0;
    for (int round = 0; round < 150; ++round) {
        std::vector<std::string> lines(1 + random() % 80);
        for (auto& line : lines) line = randomText(0, 40);
        StructIndex index = IndexOf(lines, GetParam());
        for (int i = 0; i < 80; ++i) {
            const std::string& line = lines[random() % lines.size()];
            std::string name = randomText(8, 24);
            if (line.size() >= 8) {
                const size_t length = 8 + random() % (line.size() - 7);
                const size_t start = random() % 3 == 0 ? 0 : random() % (line.size() - length + 1);
                name = line.substr(start, length);
                if (random() % 2) name[random() % name.size()] = alphabet[random() % alphabet.size()];
            }
            const std::optional<size_t> expected = FirstLineByRule(lines, name);
            (expected ? found : missed) += 1;
            ASSERT_EQ(index.FirstLineContaining(name), expected) << "round " << round << " name '" << name << "'";
        }
    }
    EXPECT_GT(found, 3000);
    EXPECT_GT(missed, 1000);
}

// Names answered past the piece lists: every piece of the name lies in
// thousands of lines before the name's own line, and short names come beyond
// the scans' budget; the suffix array must take over with the same answers.
TEST_P(StructIndexPieces, CostlyNamesFallBackToTheSuffixArray)
{
    // x holds no 4 bytes twice; the old lines hold its head or its tail.
    std::string x;
    for (int c = 0; c < 100; ++c) x += static_cast<char>(33 + c);
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) lines.push_back(i % 2 ? "\t" + x.substr(0, 60) : x.substr(40));
    for (const std::string& line : {"\t\t" + x, std::string("zz"), "\t" + x.substr(1, 80) + "!", std::string("Q")})
        lines.push_back(line);
    StructIndex index = IndexOf(lines, GetParam());
    for (size_t start = 0; start < 12; ++start)
        for (const std::string& name : {x.substr(start), x.substr(start, 70), x.substr(start, 80) + "!"})
            EXPECT_EQ(index.FirstLineContaining(name), FirstLineByRule(lines, name)) << name;
    EXPECT_TRUE(index.SuffixArrayBuilt());
    EXPECT_EQ(index.LeadingTabs(2000), 2);

}

// Names of 1 to 3 bytes, many of them absent ("ПК", "ТВ", "АТС" where the old
// outline lacks them), cost a look-up each: no scan of the text, no suffix array.
TEST_P(StructIndexPieces, ShortNamesAreLookedUp)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) lines.push_back("\t\tMonitor " + std::to_string(i) + (i == 2500 ? " zz" : ""));
    lines.push_back("\tQ");
    StructIndex index = IndexOf(lines, GetParam());
    for (int round = 0; round < 200; ++round)
        for (const std::string name : {"\xCF\xCA", "\xD2\xC2", "\xC0\xD2\xD1", "zz", "Q", "z", "\tM", "r 1", "9", "\t",
                                       "Mo", "999", "\tQ", "Q\r", "\r"})
            ASSERT_EQ(index.FirstLineContaining(name), FirstLineByRule(lines, name)) << name;
    EXPECT_FALSE(index.SuffixArrayBuilt());
}

TEST_P(StructIndexPieces, RealisticNamesNeedNoSuffixArray)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i)
        lines.push_back(std::string(1 + i % 3, '\t') + "Monitor Dell W" + std::to_string(i % 97) + " \xB9" +
                        std::to_string(10000 + i));
    StructIndex index = IndexOf(lines, GetParam());
    for (int i = 0; i < 2000; i += 7) {
        const std::string name = "\xB9" + std::to_string(10000 + i);  // also inside longer numbers
        ASSERT_EQ(index.FirstLineContaining(name), FirstLineByRule(lines, name)) << name;
    }
    EXPECT_EQ(index.FirstLineContaining("Monitor Dell W5 \xB9" "10005"), 5u);
    EXPECT_FALSE(index.SuffixArrayBuilt());
}

// Many names at once: the scans of the text give what the rule gives, for
// names of every length (equal ones among them, names that share their last
// bytes, names with a line end, the empty name), also where a scan stops on
// its budget (thousands of absent names sharing their last 8 bytes with a
// piece on every line) and the names left are answered one by one.
TEST_P(StructIndexPieces, ManyNamesAtOnceAgreeWithTheRule)
{
    std::mt19937 random(36);
    const std::string alphabet = "aab\t;\xB9";
    auto randomText = [&](size_t maxLength) {
        std::string text;
        const size_t length = random() % (maxLength + 1);
        for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> names;
    };
    std::vector<Case> cases;
    for (int round = 0; round < 40; ++round) {
        Case c{"random", std::vector<std::string>(1 + random() % 60), {}};
        for (auto& line : c.lines) line = randomText(30);
        for (int i = 0; i < 200; ++i) {
            const std::string& line = c.lines[random() % c.lines.size()];
            std::string name = randomText(14);
            if (!line.empty() && random() % 2) {
                const size_t start = random() % line.size();
                name = line.substr(start, random() % (line.size() - start + 1));
            }
            if (random() % 20 == 0) name += "\r" + randomText(8);
            c.names.push_back(name);
            if (random() % 5 == 0) c.names.push_back(name);
        }
        cases.push_back(std::move(c));
    }
    Case costly{"beyond the scan's budget", {}, {}};
    for (int i = 0; i < 3000; ++i) costly.lines.push_back("\tzzzzzzzzzzzzzzzzzzzzzzzz ABCDEFGH" + std::to_string(i % 10));
    costly.lines.push_back("\t\tLAST ABCDEFGH");
    for (int i = 0; i < 4000; ++i) costly.names.push_back("q" + std::to_string(i) + " ABCDEFGH");
    costly.names.insert(costly.names.begin() + 2000, {"LAST ABCDEFGH", "z ABCDEFGH7", "q1 ABCDEFGH", "ABCD"});
    cases.push_back(std::move(costly));

    for (const Case& c : cases) {
        StructIndex index = IndexOf(c.lines, GetParam());
        const std::vector<std::string_view> names(c.names.begin(), c.names.end());
        std::vector<std::optional<size_t>> lines(names.size(), 12345u);
        index.FirstLinesContaining(names, lines);
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(lines[i], FirstLineByRule(c.lines, c.names[i])) << c.what << ": '" << c.names[i] << "'";
    }
}

TEST(StructIndex, OneEmptyLine)
{
    StructIndex index = IndexOf({""});
    EXPECT_EQ(index.LineCount(), 1u);
    EXPECT_EQ(index.FirstLineContaining("a"), std::nullopt);
    EXPECT_EQ(index.LeadingTabs(0), 0);
}

}  // namespace
}  // namespace tarvel
