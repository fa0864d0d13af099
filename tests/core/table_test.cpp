// The attribute table read through its production index, on tables written by
// another dBASE writer (tests/fixtures/dbf, made by regenerate.sh there).

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/errors.h"
#include "data/linefile.h"
#include "data/table.h"
#include "cp1251.h"
#include "linefile_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string Fixture(const std::string& folder, const std::string& file = "other.dbf")
{
    return std::string(TARVEL_FIXTURES_DIR) + "/dbf/" + folder + "/" + file;
}

// Windows-1251 bytes of a UTF-8 literal, so that expectations read as text.
std::string Ansi(const std::string& utf8) { return testing::Cp1251FromUtf8(utf8); }

std::string Text(TTable& t, const char* field) { return t.FieldByName(field).AsString(); }

// UNO and NAME of every record of a walk from First to Eof.
std::vector<std::pair<std::string, std::string>> Walk(TTable& t)
{
    std::vector<std::pair<std::string, std::string>> seen;
    for (t.First(); !t.Eof(); t.Next()) seen.emplace_back(Text(t, "UNO"), Text(t, "NAME"));
    return seen;
}

void OpenFixture(TTable& t, const std::string& folder, const std::string& file = "other.dbf")
{
    t.SetTableName(Fixture(folder, file));
    t.Open();
    ASSERT_TRUE(t.Active());
}

const std::vector<std::pair<std::string, std::string>> kBasicOrder = {
    {"000000000101", "aModel"}, {"000000000101", "aInumber"}, {"000000000101", "aNote"},
    {"000000000102", "aInumber"}, {"000000000102", "aModel"},  {"000000000103", "aInumber"},
    {"000000000104", "aEmpty"}, {"123", "aModel"},
};

TEST(Table, WalksInTagOrderWithEqualKeysInRecordOrder)
{
    TTable t;
    OpenFixture(t, "basic");
    EXPECT_EQ(Walk(t), kBasicOrder);
}

TEST(Table, NextFromTheLastRecordSetsEofAndKeepsTheRecordFirstStartsOver)
{
    TTable t;
    OpenFixture(t, "basic");
    for (t.First(); Text(t, "UNO") != "123"; t.Next()) ASSERT_FALSE(t.Eof());
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(Text(t, "TEXT"), "prefix key");
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(Text(t, "UNO"), "123");
    t.First();
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(Text(t, "UNO"), "000000000101");
    EXPECT_EQ(Text(t, "NAME"), "aModel");
}

TEST(Table, FindKeyFindsTheFirstRecordOfTheGroupAndNextWalksIt)
{
    TTable t;
    OpenFixture(t, "basic");
    t.First();
    ASSERT_TRUE(t.FindKey("000000000101"));
    EXPECT_FALSE(t.Eof());
    std::vector<std::string> names;
    while (!t.Eof() && Text(t, "UNO") == "000000000101") {
        names.push_back(Text(t, "NAME"));
        t.Next();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"aModel", "aInumber", "aNote"}));
    EXPECT_EQ(Text(t, "UNO"), "000000000102");

    // The group that ends the table: Eof after its last record.
    ASSERT_TRUE(t.FindKey("123"));
    t.Next();
    EXPECT_TRUE(t.Eof());
}

TEST(Table, FindKeyComparesTheWholeFieldAfterCuttingTheKeyToItsSize)
{
    struct Case {
        const char* key;
        bool found;
        const char* uno;  // of the record found
    } const cases[] = {
        {"000000000102", true, "000000000102"},
        {"000000000102ZZZ", true, "000000000102"},  // only the first 12 characters count
        {"123", true, "123"},
        {"12", false, ""},                          // only the beginning of "123"
        {"00000000010", false, ""},
        {"000000000999", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        TTable t;
        OpenFixture(t, "basic");
        t.First();
        EXPECT_EQ(t.FindKey(c.key), c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(Text(t, "UNO"), c.uno) << c.key;
        }
    }
}

TEST(Table, KeyNotFoundLeavesTheRecordAndEofAsTheyWere)
{
    TTable t;
    OpenFixture(t, "basic");
    ASSERT_TRUE(t.FindKey("000000000103"));
    EXPECT_FALSE(t.FindKey("000000000999"));
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(Text(t, "TEXT"), "900");

    while (!t.Eof()) t.Next();
    EXPECT_FALSE(t.FindKey("12"));
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(Text(t, "UNO"), "123");
}

TEST(Table, TextDropsTrailingBlanksAndKeepsLeadingOnes)
{
    TTable t;
    OpenFixture(t, "basic");
    ASSERT_TRUE(t.FindKey("000000000101"));
    t.Next();
    t.Next();
    EXPECT_EQ(Text(t, "TEXT"), "  leading blanks");
    EXPECT_EQ(Text(t, "GROUP"), "Extra");
    ASSERT_TRUE(t.FindKey("000000000104"));
    EXPECT_EQ(Text(t, "TEXT"), "");
    EXPECT_EQ(static_cast<TStringField&>(t.FieldByName("TEXT")).Size(), 40);
}

// A 300-byte character field before UNO, its width's high byte in the
// decimal-count byte: every later field is read at its own offset, and the
// wide field whole.
TEST(Table, CharacterFieldWiderThan255BytesIsReadWhole)
{
    TTable t;
    OpenFixture(t, "wide_field");
    EXPECT_EQ(Walk(t), kBasicOrder);
    EXPECT_EQ(static_cast<TStringField&>(t.FieldByName("NOTE")).Size(), 300);
    ASSERT_TRUE(t.FindKey("000000000103"));
    std::string note;
    while (note.size() < 295) note += "note ";
    note.resize(295);
    EXPECT_EQ(Text(t, "NOTE"), note + Ansi("конец"));
    EXPECT_EQ(Text(t, "TEXT"), "900");
    ASSERT_TRUE(t.FindKey("123"));
    EXPECT_EQ(Text(t, "NOTE"), std::string(255, 'y') + "!");
    ASSERT_TRUE(t.FindKey("000000000101"));
    t.Next();
    t.Next();
    EXPECT_EQ(Text(t, "NOTE"), "  leading");
    EXPECT_EQ(Text(t, "TEXT"), "  leading blanks");
}

TEST(Table, EmptyTableOpensWithoutACurrentRecord)
{
    TTable t;
    OpenFixture(t, "empty");
    t.First();
    EXPECT_TRUE(t.Eof());
    EXPECT_FALSE(t.FindKey("000000000101"));
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(Text(t, "UNO"), "");
    t.Next();
    EXPECT_TRUE(t.Eof());
}

TEST(Table, NamesInOtherLetterCaseAreFound)
{
    TTable t;  // tag "uno" over the expression "uno", fields Uno, group, Name, text
    OpenFixture(t, "lower_names");
    ASSERT_TRUE(t.FindKey("000000000201"));
    EXPECT_EQ(Text(t, "UNO"), "000000000201");
    EXPECT_EQ(Text(t, "GROUP"), "Main");
    EXPECT_EQ(Text(t, "name"), "aModel");
    EXPECT_EQ(t.FieldByName("uNo").FieldName(), "Uno");
}

TEST(Table, TablesUnderOtherNamesFindTheirIndexWhateverItsLetterCase)
{
    for (const auto& [folder, file] : {std::pair{"upper", "OTHER.DBF"}, {"other_ext", "attrs.dat"}}) {
        TTable t;
        OpenFixture(t, folder, file);
        EXPECT_EQ(Walk(t), kBasicOrder) << folder;
    }
}

TEST(Table, DeletedRecordsAreNotVisited)
{
    TTable t;
    OpenFixture(t, "deleted");
    EXPECT_EQ(Walk(t), (std::vector<std::pair<std::string, std::string>>{
                           {"000000000601", "aInumber"}, {"000000000603", "aModel"}}));
    EXPECT_FALSE(t.FindKey("000000000602"));
    EXPECT_FALSE(t.FindKey("000000000604"));
    ASSERT_TRUE(t.FindKey("000000000601"));
    EXPECT_EQ(Text(t, "NAME"), "aInumber");
}

// Walks and searches follow the tree, not a stored order: a descending tag and
// a tree of interior nodes over many leaves.
TEST(Table, OrderComesFromTheTree)
{
    TTable desc;
    OpenFixture(desc, "desc_tag");
    const auto order = Walk(desc);
    std::vector<std::string> unos;
    for (const auto& r : order) unos.push_back(r.first);
    EXPECT_EQ(unos, (std::vector<std::string>{"000000000703", "000000000702", "000000000702", "000000000701"}));
    ASSERT_TRUE(desc.FindKey("000000000702"));
    EXPECT_EQ(Text(desc, "NAME"), order[1].second);
    EXPECT_TRUE(desc.FindKey("000000000701"));

    TTable many;
    OpenFixture(many, "many_groups");
    const auto all = Walk(many);
    ASSERT_EQ(all.size(), 400u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
    for (size_t i = 0; i < all.size(); ++i) {
        if (i > 0 && all[i].first == all[i - 1].first) continue;
        ASSERT_TRUE(many.FindKey(all[i].first)) << all[i].first;
        EXPECT_EQ(Text(many, "NAME"), all[i].second) << all[i].first;
    }
}

TEST(Table, ExpressionTagOrdersWalksButRefusesFindKey)
{
    TTable t;
    OpenFixture(t, "expr_tag");
    EXPECT_EQ(Walk(t), (std::vector<std::pair<std::string, std::string>>{
                           {"000000000300", "zName"}, {"000000000301", "aName"}, {"000000000301", "bName"}}));
    try {
        t.FindKey("000000000301");
        FAIL() << "FindKey on an expression tag";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot use array of Field values with Expression Indices");
    }
}

// Cyrillic values stored in the table's code page come back in Windows-1251
// and are found by Windows-1251 keys; letter case counts.
TEST(Table, CyrillicTextIsConvertedBothWays)
{
    for (const char* folder : {"cp866", "cp866_fox", "cp1251", "nolang"}) {
        SCOPED_TRACE(folder);
        TTable t;
        OpenFixture(t, folder);
        ASSERT_TRUE(t.FindKey(Ansi("АБВ000000001")));
        EXPECT_EQ(Text(t, "UNO"), Ansi("АБВ000000001"));
        EXPECT_EQ(Text(t, "TEXT"), Ansi("Принтер \"Ёж\""));
        t.Next();
        EXPECT_EQ(Text(t, "TEXT"), Ansi("ёлка Ё"));
        ASSERT_TRUE(t.FindKey(Ansi("абв000000001")));
        EXPECT_EQ(Text(t, "TEXT"), Ansi("№ 42"));
        ASSERT_TRUE(t.FindKey(Ansi("ЁЖЗ000000001")));
        EXPECT_EQ(Text(t, "TEXT"), Ansi("Комната 5"));
        EXPECT_FALSE(t.FindKey(Ansi("АБВ00000000")));
        EXPECT_FALSE(t.FindKey("\x80" "00000000001"));  // a letter the table's code page lacks
        EXPECT_EQ(Walk(t).size(), 5u);
    }
}

TEST(Table, Level7TableWithDriverName)
{
    TTable t;
    OpenFixture(t, "level7");
    ASSERT_TRUE(t.FindKey("000000000801"));
    EXPECT_EQ(Text(t, "TEXT"), Ansi("Первая"));
    t.Next();
    EXPECT_EQ(Text(t, "TEXT"), Ansi("Вторая"));
}

std::string OpenFailure(const std::string& path)
{
    TTable t;
    t.SetTableName(path);
    try {
        t.Open();
    } catch (const EDBEngineError& e) {
        EXPECT_FALSE(t.Active());
        return "engine: " + std::string(e.what());
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(t.Active());
        return e.what();
    }
    return "opened";
}

TEST(Table, OpenFailuresGiveTheirMessages)
{
    EXPECT_EQ(OpenFailure(""), "Missing TableName property");
    EXPECT_EQ(OpenFailure(Fixture("no_uno_tag")), "Index does not exist. Index: UNO");
    EXPECT_EQ(OpenFailure(Fixture("no_mdx")), "Index does not exist. Index: UNO");
    EXPECT_EQ(OpenFailure(Fixture("basic", "missing.dbf")),
              "engine: Table does not exist.\nFile: " + Fixture("basic", "missing.dbf"));
    EXPECT_EQ(OpenFailure(Fixture("truncated_dbf")),
              "engine: Table is damaged: the file is shorter than its 8 records.\nFile: " +
                  Fixture("truncated_dbf"));
    EXPECT_EQ(OpenFailure(Fixture("bad_record_length")),
              "engine: Table is damaged: the record length is 84, but the deletion flag and the fields take 83.\nFile: " +
                  Fixture("bad_record_length"));
    const std::string mdx = OpenFailure(Fixture("truncated_mdx", "OTHER.DBF"));
    EXPECT_EQ(mdx.rfind("engine: Index file is damaged: ", 0), 0u) << mdx;
    EXPECT_NE(mdx.find("\nFile: " + Fixture("truncated_mdx", "OTHER.MDX")), std::string::npos) << mdx;
}

TEST(Table, MissingFieldNamesTheComponentAndTheField)
{
    TTable t;
    OpenFixture(t, "no_group");
    EXPECT_EQ(Text(t, "NAME"), "aModel");
    try {
        t.FieldByName("GROUP");
        FAIL() << "no field GROUP";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "OtherTable: Field 'GROUP' not found");
    }
}

TEST(Table, StateRules)
{
    TTable t;
    EXPECT_EQ(t.Name(), "OtherTable");
    EXPECT_EQ(t.TableName(), "other.dbf");
    EXPECT_EQ(t.IndexName(), "UNO");
    const auto message = [](auto&& operation) {
        try {
            operation();
        } catch (const EDatabaseError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const std::string closed = "Cannot perform this operation on a closed dataset";
    EXPECT_EQ(message([&] { t.First(); }), closed);
    EXPECT_EQ(message([&] { t.Next(); }), closed);
    EXPECT_EQ(message([&] { t.FindKey("1"); }), closed);

    OpenFixture(t, "basic");
    t.Open();  // already open: nothing happens
    EXPECT_EQ(message([&] { t.SetTableName(Fixture("empty")); }), "Cannot perform this operation on an open dataset");
    EXPECT_EQ(t.TableName(), Fixture("basic"));
    t.Close();
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(message([&] { t.FieldByName("UNO"); }), "OtherTable: Field 'UNO' not found");
    t.SetTableName(Fixture("empty"));
    t.Open();
    EXPECT_TRUE(t.Active());
}

class TableCopy : public ::testing::Test {
protected:
    // basic's table and index copied under `folder` in the temporary folder.
    std::string Copy(const fs::path& folder)
    {
        fs::create_directories(folder);
        fs::copy_file(Fixture("basic"), folder / "other.dbf");
        fs::copy_file(Fixture("basic", "other.mdx"), folder / "other.mdx");
        return testing::Utf8Name(folder / "other.dbf");
    }
    TempDir dir_;
};

#ifdef _WIN32
// Windows: the table is opened shared with writers, so that the inventory
// program may keep it open for writing meanwhile. A line file's result named
// as the open table is never put in its place: the rename over a file open
// without delete sharing fails, and the table stays as it was.
TEST_F(TableCopy, OpenTableIsSharedWithWritersAndNeverReplaced)
{
    const std::string path = Copy(dir_.Path());
    const std::string before = testing::ReadBytes(path);
    TTable t;
    t.SetTableName(path);
    t.Open();
    HANDLE writer = CreateFileW(testing::FileSystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);

    LineFile output;
    output.Bind(path);
    output.Create();
    output.WriteLine("not a table");
    try {
        output.Close();
        FAIL() << "a line file replaced the open table";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 5);
    }
    EXPECT_EQ(testing::ReadBytes(path), before);
    EXPECT_TRUE(testing::TemporaryFilesIn(dir_.Path()).empty());
    EXPECT_EQ(Walk(t), kBasicOrder);
}
#else
TEST_F(TableCopy, OpenTableHoldsASharedLockSoNoLineFileCanEmptyIt)
{
    const std::string path = Copy(dir_.Path());
    const std::string before = testing::ReadBytes(path);
    // Whether another program could write the file now.
    const auto writeLockTaken = [&] {
#ifdef _WIN32
        HANDLE file = CreateFileW(testing::FileSystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        const bool taken = file != INVALID_HANDLE_VALUE;
        if (taken) CloseHandle(file);
#else
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        const bool taken = ::fcntl(fd, F_OFD_SETLK, &range) == 0;
        ::close(fd);
#endif
        return taken;
    };
    TTable t;
    t.SetTableName(path);
    t.Open();
    EXPECT_FALSE(writeLockTaken());

    LineFile output;
    output.Bind(path);
    try {
        output.Create();
        FAIL() << "a line file was created over the open table";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 32);
    }
    EXPECT_EQ(testing::ReadBytes(path), before);
    EXPECT_EQ(Walk(t), kBasicOrder);

    t.Close();
    EXPECT_TRUE(writeLockTaken());
}
#endif

TEST_F(TableCopy, PathLongerThan259CharactersIsUsedWhole)
{
    fs::path folder = dir_.Path();
    while (folder.string().size() < 300) folder /= "a-rather-long-folder-name";
    TTable t;
    t.SetTableName(Copy(folder));
    t.Open();
    EXPECT_EQ(Walk(t), kBasicOrder);
}

}  // namespace
}  // namespace tarvel
