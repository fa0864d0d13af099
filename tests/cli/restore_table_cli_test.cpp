// tarvel-repair-cli restore-table, run as a program on fixture tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_support.h"

namespace tarvel::clitest {
namespace {

namespace fs = std::filesystem;

std::string FixtureTable(const std::string& name)
{
    return std::string(TARVEL_FIXTURES_DIR) + "/restore_table/" + name + "/other.dbf";
}

class RestoreTableCli : public ::testing::Test {
protected:
    void SetUp() override { image_ = dir_ / "image.txt"; }

    // The line bytes are Windows-1251: "\xCC\xEE\xED\xE8\xF2\xEE\xF0" is "Монитор", "\xB9" is "№".
    void WriteImage(const std::string& bytes) { WriteBytes(image_, bytes); }

    CliResult Run(const std::vector<std::string>& args) { return RunCli(args); }

    TempDir dir_;
    std::string image_;
};

const std::string kMonitor = "\xCC\xEE\xED\xE8\xF2\xEE\xF0";

TEST_F(RestoreTableCli, PrintsTheFixCountBeforeTheCompletionMessage)
{
    WriteImage("3 ; 000000000999 ; " + kMonitor + " \xB9" "777\r\n1 ; 000000000101 ; x\r\n");
    const CliResult r = Run({"restore-table", "--image", image_, "--table", FixtureTable("example"),
                          "--attribute", "aModel"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Fixed: 1\n" + image_ + ".new  Created!\n");
    EXPECT_EQ(ReadBytes(image_ + ".new"),
              "3 ; 000000000102 ; " + kMonitor + " \xB9" "777 [fixed]\r\n1 ; 000000000101 ; x\r\n");
}

TEST_F(RestoreTableCli, AttributeNameLosesItsTrailingBlanks)
{
    WriteImage("3 ; 000000000001 ; " + kMonitor + " \xB9" "88\r\n");
    const CliResult r = Run({"restore-table", "--image", image_, "--table", FixtureTable("groups"),
                          "--attribute", "aZavNum   "});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Fixed: 1\n" + image_ + ".new  Created!\n");
}

TEST_F(RestoreTableCli, FailuresExitWithTheReportText)
{
    WriteImage("3 ; 000000000999 ; " + kMonitor + " \xB9" "777\r\n");

    const CliResult noGroup = Run({"restore-table", "--image", image_, "--table", FixtureTable("no_group"),
                                "--attribute", "aModel"});
    EXPECT_EQ(noGroup.status, 1);
    EXPECT_EQ(noGroup.err, "OtherTable: Field 'GROUP' not found.\n");
    EXPECT_EQ(noGroup.out, "");

    fs::remove(testing::SystemPath(image_ + ".new"));
    const CliResult missing = Run({"restore-table", "--image", image_, "--table", dir_ / "none.dbf",
                                "--attribute", "aModel"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err, "");
    EXPECT_EQ(missing.out, "");
    EXPECT_FALSE(fs::exists(testing::SystemPath(image_ + ".new"))) << "a table that does not open creates no output";
}

// A name typed in Russian letters finds the records whose NAME is that name,
// whatever the table's code page: the command line's UTF-8 (UTF-16 on
// Windows) is compared in the table's Windows-1251 form.
TEST_F(RestoreTableCli, RussianAttributeNameMatchesTheTablesName)
{
    WriteImage("3 ; 000000000999 ; " + kMonitor + " \xB9" "777\r\n4 ; 000000000999 ; x \xB9" "555\r\n");
    for (const char* folder : {"cyrillic_name", "cyrillic_name_1251"}) {
        SCOPED_TRACE(folder);
        const CliResult r = Run({"restore-table", "--image", image_, "--table", FixtureTable(folder),
                                 "--attribute", "Модель"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Fixed: 1\n" + image_ + ".new  Created!\n");
        EXPECT_EQ(ReadBytes(image_ + ".new"), "3 ; 000000000201 ; " + kMonitor + " \xB9" "777 [fixed]\r\n"
                                              "4 ; 000000000999 ; x \xB9" "555\r\n");
    }
}

// No record carries the attribute: refused with the closest attribute of the
// field list, and no result is written.
TEST_F(RestoreTableCli, AnAttributeNoRecordCarriesIsRefused)
{
    WriteImage("3 ; 000000000999 ; " + kMonitor + " \xB9" "777\r\n");
    const std::string table = FixtureTable("example");
    const std::string hint = "; the closest attribute of the field list is ";
    const struct Case {
        std::string attribute;
        std::string message;
    } cases[] = {
        {"Model", "'Model'" + hint + "aModel"},
        {"amodel", "'amodel'" + hint + "aModel"},
        {"Модель", "'Модель'" + hint + "aModel"},
        {"телефон", "'телефон'" + hint + "aPhone"},
        {"aPhone", "'aPhone'"},  // an attribute of the list that the table lacks: no hint
    };
    for (const Case& c : cases) {
        const CliResult r = Run({"restore-table", "--image", image_, "--table", table, "--attribute", c.attribute});
        EXPECT_EQ(r.status, 1) << c.attribute;
        EXPECT_EQ(r.err, "No record of the table carries the attribute " + c.message + ". (table: " + table + ")\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(testing::SystemPath(image_ + ".new"))) << c.attribute;
    }
}

// Blanks alone leave no name once the trailing blanks are dropped.
TEST_F(RestoreTableCli, EmptyAttributeIsAUsageError)
{
    WriteImage("\r\n");
    for (const char* attribute : {"", "   "}) {
        const CliResult r = Run({"restore-table", "--image", image_, "--table", FixtureTable("example"),
                              "--attribute", attribute});
        EXPECT_EQ(r.status, 2) << "[" << attribute << "]";
        EXPECT_FALSE(fs::exists(testing::SystemPath(image_ + ".new")));
    }
}

}  // namespace
}  // namespace tarvel::clitest
