// Restore from the attribute table: the engine run over small fixture tables.
// IMAGE lines are written in Windows-1251; the test texts are converted from
// UTF-8 for readability.

#include "data/errors.h"
#include "data/table.h"
#include "repairs/restore_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cp1251.h"
#include "temp_files.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::ReadBytes;

std::string Cp1251(const std::string& utf8) { return testing::Cp1251FromUtf8(utf8); }

std::string FixtureTable(const std::string& name)
{
    return std::string(TARVEL_FIXTURES_DIR) + "/restore_table/" + name + "/other.dbf";
}

class RestoreTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = temp_.Path();
        image_ = testing::Utf8Name(dir_ / "image.txt");
    }

    // Writes the IMAGE file: each line (given in UTF-8) followed by CR LF.
    void WriteImage(const std::vector<std::string>& utf8Lines)
    {
        std::ofstream out(image_, std::ios::binary);
        for (const auto& line : utf8Lines) out << Cp1251(line) << "\r\n";
    }

    // The output's lines, converted back to UTF-8 for comparison.
    std::vector<std::string> OutputLines() const
    {
        const std::string bytes = ReadBytes(image_ + ".new");
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(Utf8(bytes.substr(start, end - start)));
        EXPECT_EQ(start, bytes.size()) << "output ends without CR LF";
        return lines;
    }

    static std::string Utf8(const std::string& cp1251) { return testing::Utf8FromCp1251(cp1251); }

    // Opens the fixture table and runs the repair, recording the hooks' calls.
    int Run(const std::string& tableName, const std::string& attribute = "aModel")
    {
        return RunOn(FixtureTable(tableName), attribute);
    }

    int RunOn(const std::string& tablePath, const std::string& attribute)
    {
        TTable table;
        table.SetTableName(tablePath);
        table.Open();
        const int count = RestoreFromTable(table, image_, attribute, RecordingHooks());
        EXPECT_FALSE(table.Active()) << "the run closes the table";
        return count;
    }

    TableRunHooks RecordingHooks()
    {
        return {[this](int count) { events_.push_back("Fixed: " + std::to_string(count)); },
                [this](const std::string& line) { events_.push_back(Utf8(line)); }};
    }

    testing::TempDir temp_;
    fs::path dir_;
    std::string image_;
    std::vector<std::string> events_;
};

TEST(ChosenAttributeName, TakesTheTextAfterTheFirstBlankWithoutTrailingBlanks)
{
    const std::string long50(50, 'x');
    struct Case {
        std::string item;
        std::string name;
    } cases[] = {
        {Cp1251("Модель aModel"), "aModel"},
        {Cp1251("ЗавНомер aZavNum   "), "aZavNum"},
        {Cp1251("Стоимость aPrice"), "aPrice"},
        {"a b c", "b c"},
        {long50, std::string(40, 'x')},
        {"item " + long50, std::string(40, 'x')},
        {"item " + std::string(39, 'y') + "  z", std::string(39, 'y')},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ChosenAttributeName(c.item), c.name) << c.item;
}

TEST_F(RestoreTableTest, WorkedExampleFixesTheLineOnlyAnotherGroupConfirms)
{
    WriteImage({"3 ; 000000000999 ; Монитор №777", "3 ; 000000000101 ; Принтер №555"});
    EXPECT_EQ(Run("example"), 1);
    EXPECT_THAT(OutputLines(), ElementsAre("3 ; 000000000102 ; Монитор №777 [fixed]",
                                           "3 ; 000000000101 ; Принтер №555"));
    // The count is reported right after the fix, before the fixed line is written.
    EXPECT_THAT(events_, ElementsAre("Fixed: 1", "3 ; 000000000102 ; Монитор №777 [fixed]",
                                     "3 ; 000000000101 ; Принтер №555"));
}

// The decision reported for each line tells the lines its own group confirms
// from those that no group confirms; both are written unchanged.
TEST_F(RestoreTableTest, ReportsTheDecisionOfEveryLine)
{
    WriteImage({"3 ; 000000000999 ; Монитор №777", "3 ; 000000000101 ; Принтер №555",
                "3 ; 000000000101 ; Принтер №900", "1 ; 000000000999 ; Склад"});
    TTable table;
    table.SetTableName(FixtureTable("example"));
    table.Open();
    std::vector<TableLineDecision> decisions;
    TableRunHooks hooks;
    hooks.lineDecided = [&decisions](TableLineDecision decision) { decisions.push_back(decision); };
    EXPECT_EQ(RestoreFromTable(table, image_, "aModel", hooks), 1);
    EXPECT_THAT(decisions, ElementsAre(TableLineDecision::Fixed, TableLineDecision::Confirmed,
                                       TableLineDecision::Unconfirmed, TableLineDecision::NotConsulted));
}

TEST_F(RestoreTableTest, CountRestartsWithEveryRun)
{
    WriteImage({"3 ; 000000000999 ; Монитор №777", "3 ; 000000000998 ; Монитор №777"});
    EXPECT_EQ(Run("example"), 2);
    events_.clear();
    EXPECT_EQ(Run("example"), 2);
    EXPECT_EQ(events_.front(), "Fixed: 1");
}

// Lines that name no inventory number, or whose UNO field is not exactly 12
// characters followed by " ;", are copied byte for byte; a table that was
// never opened shows that the table is not consulted for them.
TEST_F(RestoreTableTest, LinesNotExaminedAreCopiedWithoutConsultingTheTable)
{
    std::vector<std::string> lines;
    for (const char* utf8 : {
             "1 ; 000000000999 ; Склад",          // no "№"
             "№777 without separator",            // no " ; "
             "3;000000000999;Монитор №777",       // no " ; "
             "3 ; 0000000009 ; Монитор №777",     // UNO of 10 characters
             "3 ; 00000000099 ; Монитор №777",    // UNO of 11 characters
             "3 ; 0000000009999 ; Монитор №777",  // UNO of 13 characters
             "3 ; 000000000999 ;",                // nothing after the UNO field
             "3 ; 000000000999",                  // line ends inside the UNO field
             "3 ; 0000000№7777 ; x",              // "№" only inside the UNO field
             "",
         })
        lines.push_back(Cp1251(utf8));
    lines.push_back("\t\x01\x7F\xFF ; ");
    std::string expected;
    for (const auto& line : lines) expected += line + "\r\n";
    {
        std::ofstream out(image_, std::ios::binary);
        out << expected;
    }
    TTable closedTable;
    EXPECT_EQ(RestoreFromTable(closedTable, image_, "aModel", {}), 0);
    EXPECT_EQ(ReadBytes(image_ + ".new"), expected);
}

// The "groups" table is built so that a walk that runs past its own group,
// keeps the flags of the previous group, ignores letter case, or follows the
// records' physical order instead of the index, fixes a line wrongly.
TEST_F(RestoreTableTest, FirstConfirmingGroupInIndexOrderGivesTheUno)
{
    WriteImage({
        "3 ; 000000000001 ; Монитор №42",        // 200 and 300 confirm; 300 lies first in the file
        "3 ; 000000000300 ; Монитор №42",        // own group confirms
        "3 ; 000000000600 ; Сканер №61",         // 601 holds the attribute, 700 confirms
        "3 ; 000000000001 ; Модем №43",          // 250 holds 43, its attribute in group "main"
        "3 ; 000000000001 ; Мышь № 123",         // "123": the last group, completed by the last record
        "3 ; 000000000001 ; Мышь №123 (old)",    // "123 (old)"
        "3 ; 000000000001 ; Мышь №123(old)",     // no group holds "123(old)"
    });
    EXPECT_EQ(Run("groups"), 4);
    EXPECT_THAT(OutputLines(), ElementsAreArray({
                                   "3 ; 000000000200 ; Монитор №42 [fixed]",
                                   "3 ; 000000000300 ; Монитор №42",
                                   "3 ; 000000000700 ; Сканер №61 [fixed]",
                                   "3 ; 000000000001 ; Модем №43",
                                   "3 ; 000000000900 ; Мышь № 123 [fixed]",
                                   "3 ; 000000000500 ; Мышь №123 (old) [fixed]",
                                   "3 ; 000000000001 ; Мышь №123(old)",
                               }));
}

// Lines of one own group with different inventory numbers: each line is
// decided by its own number, however often the group was asked before.
TEST_F(RestoreTableTest, OwnGroupIsAskedForEachLinesNumber)
{
    WriteImage({
        "3 ; 000000000300 ; Монитор №42",   // 300 holds 42 and the attribute
        "3 ; 000000000300 ; Монитор №123",  // not 123: 900 confirms it
        "3 ; 000000000300 ; Монитор №42",
        "3 ; 000000000600 ; Сканер №61",    // 600 holds 61 but not the attribute
        "3 ; 000000000601 ; Сканер №61",    // 601 holds the attribute but not 61
        "3 ; 000000000600 ; Сканер №61",
    });
    EXPECT_EQ(Run("groups"), 4);
    EXPECT_THAT(OutputLines(), ElementsAreArray({
                                   "3 ; 000000000300 ; Монитор №42",
                                   "3 ; 000000000900 ; Монитор №123 [fixed]",
                                   "3 ; 000000000300 ; Монитор №42",
                                   "3 ; 000000000700 ; Сканер №61 [fixed]",
                                   "3 ; 000000000700 ; Сканер №61 [fixed]",
                                   "3 ; 000000000700 ; Сканер №61 [fixed]",
                               }));
}

// A character field of 300 bytes before UNO (the width's high byte in the
// decimal-count byte) moves every later field; the repair reads the same
// groups as from the table without it.
TEST_F(RestoreTableTest, WideFieldBeforeTheUnoChangesNothing)
{
    for (const char* folder : {"basic", "wide_field"}) {
        SCOPED_TRACE(folder);
        WriteImage({
            "3 ; 000000000999 ; Монитор №777",  // 102 holds 777 and aModel
            "3 ; 000000000101 ; Принтер №555",  // own group confirms
            "3 ; 000000000000 ; Принтер №555",  // 101
            "3 ; 000000000103 ; Сканер №900",   // 103 holds 900 but no aModel
        });
        EXPECT_EQ(RunOn(std::string(TARVEL_FIXTURES_DIR) + "/dbf/" + folder + "/other.dbf", "aModel"), 2);
        EXPECT_THAT(OutputLines(), ElementsAreArray({
                                       "3 ; 000000000102 ; Монитор №777 [fixed]",
                                       "3 ; 000000000101 ; Принтер №555",
                                       "3 ; 000000000101 ; Принтер №555 [fixed]",
                                       "3 ; 000000000103 ; Сканер №900",
                                   }));
    }
}

TEST_F(RestoreTableTest, AttributeOfAPaddedListItemIsFound)
{
    WriteImage({"3 ; 000000000001 ; Сервер №88"});
    EXPECT_EQ(Run("groups", ChosenAttributeName(Cp1251("ЗавНомер aZavNum   "))), 1);
    EXPECT_THAT(OutputLines(), ElementsAre("3 ; 000000000800 ; Сервер №88 [fixed]"));
}

TEST_F(RestoreTableTest, LongLineKeepsItsWholeTailWhenFixed)
{
    const std::string name(600, 'n');
    WriteImage({"3 ; 000000000999 ; " + name + " №777"});
    EXPECT_EQ(Run("example"), 1);
    EXPECT_THAT(OutputLines(), ElementsAre("3 ; 000000000102 ; " + name + " №777 [fixed]"));
}

TEST_F(RestoreTableTest, EmptyInputGivesOneEmptyLine)
{
    WriteImage({});
    EXPECT_EQ(Run("example"), 0);
    EXPECT_EQ(ReadBytes(image_ + ".new"), "\r\n");
    EXPECT_THAT(events_, ElementsAre(""));
}

TEST_F(RestoreTableTest, TableWithoutGroupFailsAtTheFirstExaminedLine)
{
    WriteImage({"1 ; 000000000999 ; Склад", "3 ; 000000000999 ; Монитор №777"});
    TTable table;
    table.SetTableName(FixtureTable("no_group"));
    table.Open();
    try {
        RestoreFromTable(table, image_, "aModel", RecordingHooks());
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "OtherTable: Field 'GROUP' not found");
    }
    EXPECT_THAT(events_, ElementsAre("1 ; 000000000999 ; Склад"));
    EXPECT_TRUE(table.Active()) << "nothing is undone after a failure";
}

// An output named like the open table must not empty it: the table holds its
// file like a line file open for reading, so creating the output fails.
TEST_F(RestoreTableTest, OutputNamingTheOpenTableFailsAndKeepsTheTable)
{
    const fs::path table = dir_ / "other.new";
    fs::copy_file(FixtureTable("example"), table);
    fs::copy_file(fs::path(FixtureTable("example")).replace_extension(".mdx"), dir_ / "other.mdx");
    const std::string tableBytes = ReadBytes(testing::Utf8Name(table));
    image_ = (dir_ / "other").string();
    WriteImage({"3 ; 000000000999 ; Монитор №777"});

    TTable otherTable;
    otherTable.SetTableName(table.string());
    otherTable.Open();
    try {
        RestoreFromTable(otherTable, image_, "aModel", {});
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 32);
        EXPECT_THAT(e.Message(), ::testing::HasSubstr("I/O error 32"));
    }
    otherTable.Close();
    EXPECT_EQ(ReadBytes(testing::Utf8Name(table)), tableBytes);
}

TEST_F(RestoreTableTest, MissingImageFailsBeforeTheOutputIsCreated)
{
    TTable table;
    table.SetTableName(FixtureTable("example"));
    table.Open();
    EXPECT_THROW(RestoreFromTable(table, image_, "aModel", {}), EInOutError);
    EXPECT_FALSE(fs::exists(image_ + ".new"));
}

}  // namespace
}  // namespace tarvel
