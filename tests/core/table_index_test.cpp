// The table index against the walk over the whole table as the record test
// does it: the first group in index order holding both the attribute and the
// inventory number.

#include "repairs/table_index.h"

#include "repairs/key_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tarvel {
namespace {

struct Record {
    std::string uno, group, name, text;
};

// The walk itself: a change of UNO text starts a group (the walk starts with
// an empty UNO), the record test sets the flags, both set confirm.
std::optional<std::string> FirstConfirmingByWalk(const std::vector<Record>& records, const std::string& attribute,
                                                 const std::string& number)
{
    std::string groupUno;
    bool hasAttribute = false, hasNumber = false;
    for (const Record& r : records) {
        if (r.uno != groupUno) {
            groupUno = r.uno;
            hasAttribute = hasNumber = false;
        }
        if (r.group == "Main") {
            if (r.name == attribute) hasAttribute = true;
            if (r.name == "aInumber" && r.text == number) hasNumber = true;
        }
        if (hasAttribute && hasNumber) return groupUno;
    }
    return std::nullopt;
}

// The index over a table's records, with its texts numbered as the repair numbers them.
struct Indexed {
    KeyTable unos;
    KeyTable numbers;
    TableIndex index{0};
};

std::unique_ptr<Indexed> IndexOf(const std::vector<Record>& records, const std::string& attribute)
{
    auto indexed = std::make_unique<Indexed>();
    indexed->index = TableIndex(indexed->unos.Add(""));
    for (const Record& r : records) {
        const bool main = r.group == "Main";
        indexed->index.AddRecord(indexed->unos.Add(r.uno), main && r.name == attribute,
                                 main && r.name == "aInumber" ? indexed->numbers.Add(r.text) : TableIndex::kNone);
    }
    indexed->index.Finish();
    return indexed;
}

std::optional<std::string> Confirming(const std::unique_ptr<Indexed>& indexed, const std::string& number)
{
    const std::optional<uint32_t> id = indexed->numbers.Find(number);
    const uint32_t uno = id ? indexed->index.ConfirmingGroup(*id) : TableIndex::kNone;
    return uno == TableIndex::kNone ? std::nullopt : std::optional<std::string>(indexed->unos.KeyOf(uno));
}

TEST(TableIndex, WorkedExampleAndItsEdges)
{
    const std::vector<Record> records = {
        {"", "Main", "aModel", "no UNO"},       // the walk's first group has the empty UNO
        {"", "Main", "aInumber", "1"},
        {"101", "Main", "aModel", "P-1"},
        {"101", "Main", "aInumber", "555"},
        {"102", "Main", "aInumber", "777"},
        {"102", "Main", "aModel", "P-2"},       // the attribute after the number
        {"103", "Main", "aInumber", "900"},     // no attribute in this group
        {"104", "Extra", "aModel", "x"},        // another GROUP does not count
        {"104", "Main", "aInumber", "555"},
        {"101", "Main", "aInumber", "900"},     // the same UNO again, a group of its own
        {"101", "Main", "aModel", "P-3"},       // completed by the last record
    };
    const auto index = IndexOf(records, "aModel");
    for (const std::string number : {"1", "555", "777", "900", "123", ""})
        EXPECT_EQ(Confirming(index, number), FirstConfirmingByWalk(records, "aModel", number)) << number;
    EXPECT_EQ(Confirming(index, "777"), "102");
    EXPECT_EQ(Confirming(index, "900"), "101");
    EXPECT_EQ(Confirming(index, "1"), "");
}

TEST(TableIndex, AgreesWithTheWalkOnRandomTables)
{
    std::mt19937 random(42);
    const std::vector<std::string> unos = {"", "1", "2", "3", "12"};
    const std::vector<std::string> groups = {"Main", "Main", "Extra", "main"};
    const std::vector<std::string> names = {"aModel", "aInumber", "aInumber", "aRoom", "aModel "};
    const std::vector<std::string> texts = {"", "1", "2", "3", " 1"};
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<Record> records(random() % 30);
        for (Record& r : records)
            r = {unos[random() % unos.size()], groups[random() % groups.size()], names[random() % names.size()],
                 texts[random() % texts.size()]};
        for (const std::string attribute : {"aModel", "aRoom", "aInumber"}) {
            const auto index = IndexOf(records, attribute);
            for (const std::string& number : texts) {
                const auto expected = FirstConfirmingByWalk(records, attribute, number);
                found += expected.has_value();
                ASSERT_EQ(Confirming(index, number), expected) << "round " << round << " " << attribute << " " << number;
            }
        }
    }
    EXPECT_GT(found, 500);
}

}  // namespace
}  // namespace tarvel
