// Damaged and hostile table files: each gives an EDBEngineError (or, when the
// damage hides the tag, the missing index's message), never a crash, a hang or
// a read outside the file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/errors.h"
#include "data/table.h"
#include "linefile_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

std::string Fixture(const std::string& folder, const std::string& file)
{
    return std::string(TARVEL_FIXTURES_DIR) + "/dbf/" + folder + "/" + file;
}

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void Put16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

uint32_t Get32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

class DamagedTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbf_ = ReadBytes(Fixture("many_groups", "other.dbf"));
        mdx_ = ReadBytes(Fixture("many_groups", "other.mdx"));
    }

    // Writes the pair, opens it and uses it as a run would. Returns the message
    // of the table's error, or "" when all went through.
    std::string Use(const std::string& dbf, const std::string& mdx)
    {
        WriteBytes(dir_ / "other.dbf", dbf);
        WriteBytes(dir_ / "other.mdx", mdx);
        TTable t;
        t.SetTableName(dir_ / "other.dbf");
        try {
            t.Open();
            for (t.First(); !t.Eof(); t.Next()) t.FieldByName("TEXT").AsString();
            t.FindKey("000000000007");
        } catch (const EDBEngineError& e) {
            return e.what();
        } catch (const EDatabaseError& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message == "Index does not exist. Index: UNO" ||
                        message == "Cannot use array of Field values with Expression Indices" ||
                        message == "No index currently active" || message.find("not found") != std::string::npos)
                << message;
            return message;
        }
        return "";
    }

    uint32_t RootPage() const { return Get32(mdx_, Get32(mdx_, 544) * 512); }

    testing::TempDir dir_;
    std::string dbf_, mdx_;
};

TEST_F(DamagedTable, CycleInThePagePointersIsReported)
{
    std::string mdx = mdx_;
    const size_t root = RootPage() * 512;
    ASSERT_GT(Get32(mdx, root), 1u) << "the fixture's root must be an interior node";
    Put32(mdx, root + 8, RootPage());  // the first child is the root itself
    EXPECT_NE(Use(dbf_, mdx).find("reached twice"), std::string::npos);
}

TEST_F(DamagedTable, PointersOutsideTheFilesAreReported)
{
    struct Case {
        const char* what;
        size_t at;        // where in the .mdx (0: the .dbf's record count)
        uint32_t value;
        const char* text;
    } const cases[] = {
        {"child page", RootPage() * 512 + 8, 0x7FFFFFFF, "lies outside the file"},
        {"root page", Get32(mdx_, 544) * 512, 0xFFFFFFFF, "lies outside the file"},
        {"tag header page", 544, 100000, "lies outside the file"},
        {"key count", RootPage() * 512, 5000, "more keys than fit"},
        {"record count", 0, 300, "points to record"},
    };
    for (const auto& c : cases) {
        std::string dbf = dbf_, mdx = mdx_;
        if (c.at == 0) Put32(dbf, 4, c.value);
        else Put32(mdx, c.at, c.value);
        const std::string message = Use(dbf, mdx);
        EXPECT_NE(message.find(c.text), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("\nFile: " + (dir_ / "")), std::string::npos) << c.what << ": " << message;
    }
}

TEST_F(DamagedTable, EveryTruncationGivesAnError)
{
    for (size_t size = 0; size < dbf_.size(); size += 97)
        EXPECT_NE(Use(dbf_.substr(0, size), mdx_), "") << ".dbf cut to " << size;
    for (size_t size = 0; size < mdx_.size(); size += 61)
        Use(dbf_, mdx_.substr(0, size));  // a cut in unused blocks may go unnoticed
}

// Checks only that each damaged pair reads or gives one of the table's own
// errors (Use): a read outside the files is what the sanitizer build, which
// runs these tests (make test-sanitize), catches here.
TEST_F(DamagedTable, RandomCorruptionNeverCrashes)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        std::string dbf = dbf_, mdx = mdx_;
        std::string& target = round % 2 ? mdx : dbf;
        const size_t limit = round % 2 ? 4096 : 400;  // headers, tag, first nodes / records
        for (int flips = 1 + round % 4; flips > 0; --flips)
            target[random() % std::min(limit, target.size())] = static_cast<char>(random());
        Use(dbf, mdx);
    }
}

// The field layout against the header's record length. The fixture's fields,
// each 32 bytes from offset 32: UNO 12, GROUP 10, NAME 20, TEXT 40; records of 83.
TEST_F(DamagedTable, FieldLayoutMustFillTheRecordExactly)
{
    const size_t text = 32 + 3 * 32;
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, uint8_t>> bytes;  // offset, value
        const char* text;  // "" when the table reads as before
    } const cases[] = {
        {"record length one short", {{10, 82}}, "the record length is 82, but the deletion flag and the fields take 83"},
        {"record length one over", {{10, 84}}, "the record length is 84, but the deletion flag and the fields take 83"},
        {"character width's high byte", {{text + 17, 1}}, "the deletion flag and the fields take 339"},
        {"decimals of a numeric field", {{text + 11, 'N'}, {text + 17, 2}}, ""},
    };
    for (const auto& c : cases) {
        std::string dbf = dbf_;
        for (const auto& [at, value] : c.bytes) dbf[at] = static_cast<char>(value);
        const std::string message = Use(dbf, mdx_);
        if (*c.text) EXPECT_NE(message.find(c.text), std::string::npos) << c.what << ": " << message;
        else EXPECT_EQ(message, "") << c.what;
    }
}

// A hostile index of one tag UNO whose leaves lie over each other: with blocks
// larger than the file, every page from the first leaf on starts a leaf that
// runs to the end of the file, and the root points to all of them. Each key
// names record 1. Read as it claims, it holds keys quadratic in its size.
std::string OverlappingLeaves(size_t pages)
{
    std::string mdx(pages * 512, '\0');
    mdx[0] = 2;
    Put16(mdx, 20, 0xFFFF);  // block size in pages; bytes 22-23 left 0
    Put16(mdx, 28, 1);
    Put32(mdx, 544, 4);
    mdx.replace(548, 3, "UNO");
    const size_t tag = 4 * 512, root = 8;
    Put32(mdx, tag, root);
    mdx[tag + 9] = 'C';
    Put16(mdx, tag + 12, 12);
    Put16(mdx, tag + 18, 16);
    mdx.replace(tag + 24, 3, "UNO");
    const size_t firstLeaf = root + 2, leaves = pages - firstLeaf, end = mdx.size() - 4;
    Put32(mdx, root * 512, static_cast<uint32_t>(leaves - 1));
    for (size_t i = 0; i < leaves; ++i) Put32(mdx, root * 512 + 8 + 16 * i, static_cast<uint32_t>(firstLeaf + i));
    for (size_t at = firstLeaf * 512 + 8; at + 16 <= end; at += 16) Put32(mdx, at, 1);
    for (size_t page = firstLeaf; page < pages; ++page)
        Put32(mdx, page * 512, static_cast<uint32_t>((end - page * 512 - 8) / 16));
    return mdx;
}

TEST_F(DamagedTable, IndexClaimingMoreKeysThanRecordsIsReported)
{
    const std::string message = Use(dbf_, OverlappingLeaves(64));
    EXPECT_NE(message.find("more keys than the table has records"), std::string::npos) << message;
}

// The inventory program may write the table while it is open here: a table
// shortened after its opening gives an error at the first record read past
// its new end, from the walk, a search or the repair, never a crash.
TEST_F(DamagedTable, TableShortenedWhileOpenGivesAnError)
{
    const std::string dbf = dir_ / "other.dbf";
    const uint64_t header = Get32(dbf_, 8) & 0xFFFF;
    for (const uint64_t length : {uint64_t{0}, header, header + 1, uint64_t{dbf_.size() / 2}, uint64_t{dbf_.size() - 2}}) {
        WriteBytes(dbf, dbf_);
        WriteBytes(dir_ / "other.mdx", mdx_);
        TTable t;
        t.SetTableName(dbf);
        t.Open();
        fs::resize_file(dbf, length);
        try {
            for (t.First(); !t.Eof(); t.Next()) t.FieldByName("TEXT").AsString();
            ADD_FAILURE() << "shortened to " << length << ": the walk went through";
        } catch (const EDBEngineError& e) {
            EXPECT_NE(std::string(e.what()).find("another program shortened it"), std::string::npos) << e.what();
        }
    }
}

// An index whose keys are not its records' UNO: the index of another table
// copied beside this one, or a table changed without its index. Refused at
// open, naming the index, before any search could lead to another item's record.
TEST_F(DamagedTable, KeysThatDifferFromTheirRecordsUnoAreReported)
{
    const std::string foreign = std::string(TARVEL_FIXTURES_DIR) + "/restore_table/foreign_index/other.dbf";
    TTable t;
    t.SetTableName(foreign);
    try {
        t.Open();
        ADD_FAILURE() << "opened";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Index file is damaged: tag UNO gives the key \"000000000201\" to record 1, whose UNO is "
                  "\"000000000101\".\nFile: " +
                      fs::path(foreign).replace_extension(".mdx").string());
    }
    EXPECT_FALSE(t.Active());

    std::string changed = dbf_;
    const size_t firstRecord = static_cast<uint8_t>(changed[8]) | static_cast<size_t>(static_cast<uint8_t>(changed[9])) << 8;
    changed[firstRecord + 12] = 'X';  // the last character of record 1's UNO
    const std::string message = Use(changed, mdx_);
    EXPECT_NE(message.find("to record 1, whose UNO is \"00000000000X\"."), std::string::npos) << message;
}

// Names that are not plain files: opened without waiting for a writer and
// refused before anything is read.
TEST_F(DamagedTable, TableThatIsNoPlainFileIsRefused)
{
    const std::string huge = dir_ / "huge.dbf";
    WriteBytes(huge, dbf_);
    fs::resize_file(huge, uintmax_t{5} << 30);  // sparse: no room is taken
    std::vector<std::string> paths = {std::string(dir_ / ""), huge};
#ifndef _WIN32
    const std::string fifo = dir_ / "pipe.dbf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    paths.push_back(fifo);
    paths.push_back("/dev/zero");
#endif
    for (const std::string& path : paths) {
        TTable t;
        t.SetTableName(path);
        try {
            t.Open();
            ADD_FAILURE() << path << " opened";
        } catch (const EDBEngineError& e) {
            EXPECT_NE(std::string(e.what()).find("\nFile: " + path), std::string::npos) << e.what();
        }
        EXPECT_FALSE(t.Active());
    }
}

}  // namespace
}  // namespace tarvel
