// The backup index against the match rule itself, applied line by line:
// the first backup line that starts with the key and in which the tail first
// occurs beyond position 10.

#include "repairs/backup_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/bytestrings.h"

namespace tarvel {
namespace {

std::optional<size_t> FirstMatchByRule(const std::vector<std::string>& lines, const std::string& key,
                                       const std::string& tail)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (Pos(key, lines[i]) == 1 && Pos(tail, lines[i]) > 10) return i;
    return std::nullopt;
}

BackupIndex IndexOf(const std::vector<std::string>& lines)
{
    BackupIndex index;
    for (const auto& line : lines) index.AddLine(line);
    index.Build();
    return index;
}

// Key (up to the first ";") and tail (from the second ";") of a line, as the
// repair cuts them; false for a line with fewer than two ";".
bool Cut(const std::string& line, std::string& key, std::string& tail)
{
    const size_t p = line.find(';');
    if (p == std::string::npos) return false;
    const size_t q = line.find(';', p + 1);
    if (q == std::string::npos) return false;
    key = line.substr(0, p + 1);
    tail = line.substr(q);
    return true;
}

struct Query {
    const char* what;
    std::string key;
    std::string tail;
    std::optional<size_t> expected;
};

TEST(BackupIndex, AnswersTheNastyCases)
{
    const std::vector<std::string> lines = {
        "3 ; 000000004711 ; Monitor 17",   // 0: the usual case
        "10 ; 000000000001 ; Monitor 17",  // 1: "1 ;" must not find it
        "1 ;; x ; y",                      // 2: "; y" at 8: ruled out
        "1 ;;; y ; y ; y",                 // 3: "; y" first at 5, though it recurs beyond 10
        "1 ; 0000000000 ; y",              // 4: "; y" at 17
        "3 ; 000000000000 ; Monitor 17",   // 5: a later duplicate of line 0's tail
        "123456789012; tail",              // 6: long key: every occurrence counts
        "no separator at all",             // 7
        "",                                // 8
        "2 ; abc ; x ;",                   // 9: tail ";" alone
    };
    BackupIndex index = IndexOf(lines);
    const std::vector<Query> queries = {
        {"first line of two with the same tail", "3 ;", "; Monitor 17", 0},
        {"key 1 ; against 10 ;", "1 ;", "; Monitor 17", std::nullopt},
        {"key 10 ;", "10 ;", "; Monitor 17", 1},
        {"early occurrences rule lines out", "1 ;", "; y", 4},
        {"prefix of a longer suffix", "10 ;", "; Moni", 1},
        {"long key takes the key's own semicolon", "123456789012;", "; tail", 6},
        {"long key, tail is the key's end", "123456789012;", ";", 6},
        {"tail that occurs nowhere", "3 ;", "; Printer", std::nullopt},
        {"key that starts no line", "4 ;", "; Monitor 17", std::nullopt},
        {"a lone semicolon at position 3 never counts", "2 ;", ";", std::nullopt},
    };
    for (const Query& q : queries) {
        EXPECT_EQ(index.FirstMatch(q.key, q.tail), q.expected) << q.what;
        EXPECT_EQ(FirstMatchByRule(lines, q.key, q.tail), q.expected) << q.what << " (rule)";
    }
}

TEST(BackupIndex, KeysAndTailsOfOtherShapesFollowTheRule)
{
    const std::vector<std::string> lines = {"ab;cd;ef;gh;ij;kl", "x", "abcdefghijkl;mn"};
    BackupIndex index = IndexOf(lines);
    for (const auto& [key, tail] : std::vector<std::pair<std::string, std::string>>{
             {"", ";kl"}, {"ab;", ""}, {"ab;cd;", ";kl"}, {"ab", "kl"}, {"abcdefghijkl;", "mn"}})
        EXPECT_EQ(index.FirstMatch(key, tail), FirstMatchByRule(lines, key, tail)) << key << " / " << tail;
}

// Random lines over a small alphabet, so that keys, tails and their early
// occurrences collide often; queries are cut from other random lines and
// from the backup's own lines.
std::string RandomLine(std::mt19937& random)
{
    static const std::vector<std::string> heads = {"1 ;", "10 ;", "1;", "3 ; ", "", "12345678901 ;", ";"};
    static const std::string alphabet = ";;; ab";
    std::string line = heads[random() % heads.size()];
    const size_t length = random() % 24;
    for (size_t i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
    return line;
}

TEST(BackupIndex, AgreesWithTheRuleOnRandomLines)
{
    std::mt19937 random(20261218);
    int found = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> lines(1 + random() % 60);
        for (auto& line : lines) line = RandomLine(random);
        BackupIndex index = IndexOf(lines);
        for (int i = 0; i < 80; ++i) {
            const std::string source = random() % 2 ? lines[random() % lines.size()] : RandomLine(random);
            std::string key, tail;
            if (!Cut(source, key, tail)) continue;
            const std::optional<size_t> expected = FirstMatchByRule(lines, key, tail);
            found += expected.has_value();
            // Ask twice: a remembered answer must be the same.
            for (int again = 0; again < 2; ++again)
                ASSERT_EQ(index.FirstMatch(key, tail), expected)
                    << "round " << round << " key '" << key << "' tail '" << tail << "'";
        }
    }
    EXPECT_GT(found, 1000);  // the lines collide often enough to test something
}

TEST(BackupIndex, ManyEarlyOccurrencesBeforeTheAnswer)
{
    // Every line but the last holds the tail at position 3 as well.
    std::vector<std::string> lines(5000, "1;; a ; a ; a");
    lines.push_back("1; 0123456789 ; a");
    BackupIndex index = IndexOf(lines);
    EXPECT_EQ(index.FirstMatch("1;", "; a"), 5000u);
    EXPECT_EQ(index.FirstMatch("1;", "; a"), 5000u);
    EXPECT_EQ(index.Line(5000), "1; 0123456789 ; a");
}

// Text that sorts slowly 16 bytes at a time (one line of many ";", many
// equal long lines) is sorted by doubling instead; the answers stay those of
// the rule, and tails that are prefixes of longer suffixes find them.
TEST(BackupIndex, LongRunsOfEqualText)
{
    const std::string semicolons(3000, ';');
    const std::string longName(400, 'x');
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one line of semicolons", {"1 ; 0123456789 " + semicolons, "1 ; 0123456789 ;;"}},
        {"equal long lines", std::vector<std::string>(300, "1 ; 0123456789 ; " + longName + ";" + longName)},
        {"longer suffixes after a whole one",
         {"1 ; 0123456789 ; Monitor Samsung A12", "1 ; 0123456789 ; Monitor Samsung A123 N10001",
          "1 ; 0000000000 ; Monitor Samsung A12", "1 ;; Monitor Samsung A1 ; Monitor Samsung A12 N5"}},
    };
    for (const Case& c : cases) {
        BackupIndex index = IndexOf(c.lines);
        std::vector<std::string> tails = {";", ";;", ";;;;;;;;;;;;;;;;;;;;", "; " + longName, "; " + longName + ";",
                                          "; Monitor Samsung A12", "; Monitor Samsung A1", "; Monitor Samsung A12 N5",
                                          "; Monitor Samsung A123 N10001", "; Monitor Samsung A123 N1000"};
        for (const std::string& line : c.lines) {
            std::string key, tail;
            if (Cut(line, key, tail)) tails.push_back(tail);
        }
        for (const std::string& tail : tails)
            EXPECT_EQ(index.FirstMatch("1 ;", tail), FirstMatchByRule(c.lines, "1 ;", tail))
                << c.what << ": tail of " << tail.size() << " bytes";
    }
}

// Large groups, each sorted apart with its share of the sort's budget, give
// the answers of the rule.
TEST(BackupIndex, LargeGroupsAgreeWithTheRule)
{
    std::mt19937 random(4711);
    static const std::vector<std::string> heads = {"1 ;", "3 ; ", "10 ;", "2;"};
    static const std::string alphabet = ";; abcd";
    std::vector<std::string> lines(70000);  // some 25,000 entries a group
    for (std::string& line : lines) {
        line = heads[random() % heads.size()];
        const size_t length = 4 + random() % 16;
        for (size_t k = 0; k < length; ++k) line += alphabet[random() % alphabet.size()];
    }
    BackupIndex index = IndexOf(lines);
    for (int i = 0; i < 150; ++i) {
        std::string key, tail;
        if (!Cut(lines[random() % lines.size()], key, tail)) continue;
        ASSERT_EQ(index.FirstMatch(key, tail), FirstMatchByRule(lines, key, tail))
            << "key '" << key << "' tail '" << tail << "'";
    }
}

}  // namespace
}  // namespace tarvel
