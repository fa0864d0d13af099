// tarvel-repair-cli check: the sample data's report, a folder left exactly
// as it was, failed parts beside the others, and the JSON form read back.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_support.h"

namespace tarvel::clitest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the sample data set, with an earlier result of each repair in it.
class SampleFolder {
public:
    SampleFolder()
    {
        fs::copy(TARVEL_EXAMPLES_DIR, folder_, fs::copy_options::recursive);
        WriteBytes(Path("image.001.new"), "an earlier result\r\n");
        WriteBytes(Path("struct.new"), "an earlier outline\r\n");
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // Every file under the folder with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : "<folder>";
        return files;
    }

private:
    TempDir dir_;
    fs::path folder_ = dir_.Path() / "examples";
};

std::vector<std::string> SampleArgs(const SampleFolder& sample)
{
    return {"check", "--image", sample.Path("image.001"), "--backup", sample.Path("image.bak"),
            "--table", sample.Path("other.dbf")};
}

TEST(CheckCli, ReportsTheSampleDataAndLeavesTheFolderAsItWas)
{
    SampleFolder sample;
    const auto before = sample.Snapshot();

    const CliResult run = RunCli(SampleArgs(sample));

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "IMAGE " + sample.Path("image.001") + "\n"
              "  lines: 27\n"
              "  item lines: 27\n"
              "  lines whose UNO is lost (all zeros): 11\n"
              "  lines a repair cannot cut: 0\n"
              "Restore from backup " + sample.Path("image.bak") + "\n"
              "  lines it would restore (\" ***\"): 24, of them with a lost UNO: 9\n"
              "  lines left as they are: 3\n"
              "Restore from table " + sample.Path("other.dbf") + ", attribute aModel\n"
              "  lines it would fix (\" [fixed]\"): 9\n"
              "  lines with an inventory number that no group confirms: 1\n"
              "STRUCT outline\n"
              "  levels of the rebuilt outline: 5 (27 lines)\n"
              "  " + sample.Path("struct.old") + " (beside the IMAGE)\n"
              "    rebuilt without it: differs from line 11, 8 lines changed\n"
              "      rebuilt: \"\\t\\t\\t\\tМонитор Samsung S24F350 №1041\"\n"
              "      in file: \"\\t\\tОтдел кадров\"\n"
              "    rebuilt with it as the old STRUCT: 5 levels, differs from line 11, 3 lines changed\n"
              "      rebuilt: \"\\t\\t\\t\\tМонитор Samsung S24F350 №1041\"\n"
              "      in file: \"\\t\\tОтдел кадров\"\n"
              "Plan\n"
              "  what is wrong:\n"
              "    lines whose UNO is lost (all zeros): 11\n"
              "    lines whose UNO the table does not confirm: 10\n"
              "    STRUCT file: " + sample.Path("struct.old") + " differs from the rebuilt outline from line 11\n"
              "  what to do, in order:\n"
              "    1. restore-backup ([ Если пропали Доп.Данные -1 ]): gives back 10 UNOs, marks 24 lines \" ***\"\n"
              "       then restore-table ([ Если пропали Доп.Данные -2 ]) on its result would give back 1 more UNO\n"
              "    2. rebuild-struct ([ Если пропал файл STRUCT ]) with " + sample.Path("struct.old") +
              " as the old STRUCT: 3 lines change\n"
              "  lost UNOs no repair checked gives back: 1\n");
    EXPECT_EQ(sample.Snapshot(), before) << "no file in the folder changed or appeared";
}

TEST(CheckCli, JsonFormReadsBackWithTheSameFigures)
{
    SampleFolder sample;
    std::vector<std::string> args = SampleArgs(sample);
    args.insert(args.end(), {"--attribute", "aRoom", "--json"});

    const CliResult run = RunCli(args);

    EXPECT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    EXPECT_EQ(report["image"]["lost_uno"], 11);
    EXPECT_EQ(report["restore_backup"]["restored"], 24);
    EXPECT_EQ(report["restore_backup"]["restored_lost_uno"], 9);
    EXPECT_EQ(report["restore_table"]["attribute"], "aRoom");
    EXPECT_EQ(report["restore_table"]["fixed"], 10) << "the chair №1043 has a room but no model";
    EXPECT_EQ(report["rebuild_struct"]["levels"], 5);
    const json& structFile = report["rebuild_struct"]["struct_file"];
    EXPECT_EQ(structFile["name"], sample.Path("struct.old"));
    EXPECT_EQ(structFile["found_beside"], true);
    EXPECT_EQ(structFile["without_old"]["first_difference"], 11);
    EXPECT_EQ(structFile["without_old"]["file_line"], "\t\tОтдел кадров");
    EXPECT_EQ(structFile["with_old"]["equal"], false);
    EXPECT_EQ(report["most_change"]["caption"], "[ Если пропали Доп.Данные -1 ]");
    EXPECT_EQ(report["failed"], false);
}

// A table that cannot be used fails its own part with the repair's message;
// the IMAGE, the backup and the STRUCT parts are still reported, and the status is 1.
TEST(CheckCli, AFailedTablePartLeavesTheOtherPartsReported)
{
    const std::string fixtures = TARVEL_FIXTURES_DIR;
    const struct Case {
        std::string table;
        std::string error;
    } cases[] = {
        {"missing.dbf", "Table does not exist.\nFile: "},
        {fixtures + "/dbf/no_mdx/other.dbf", "Index does not exist. Index: UNO."},
        {fixtures + "/dbf/truncated_mdx/OTHER.DBF", "Index file is damaged: "},
        {fixtures + "/restore_table/no_group/other.dbf", "OtherTable: Field 'GROUP' not found."},
        {fixtures + "/restore_table/foreign_index/other.dbf", "Index file is damaged: tag UNO gives the key "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        SampleFolder sample;
        const CliResult run = RunCli({"check", "--image", sample.Path("image.001"), "--backup",
                                      sample.Path("image.bak"), "--table", c.table, "--json"});
        EXPECT_EQ(run.status, 1);
        const json report = json::parse(run.out);
        EXPECT_EQ(report["restore_table"]["error"].get<std::string>().substr(0, c.error.size()), c.error);
        EXPECT_EQ(report["image"]["lines"], 27);
        EXPECT_EQ(report["restore_backup"]["restored"], 24);
        EXPECT_EQ(report["rebuild_struct"]["levels"], 5);
        EXPECT_EQ(report["failed"], true);
    }

    SampleFolder sample;
    const CliResult text = RunCli({"check", "--image", sample.Path("image.001"), "--table", "missing.dbf"});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("Restore from table missing.dbf, attribute aModel\n"
                            "  failed: Table does not exist.\n"
                            "    File: missing.dbf.\n"
                            "STRUCT outline\n"),
              std::string::npos)
        << text.out;
}

// A name in Russian letters is checked as the repair takes it and shown in
// the reports as it was typed.
TEST(CheckCli, RussianAttributeNameIsCheckedAndShown)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, "3 ; 000000000999 ; x \xB9" "777\r\n");
    const std::string table = std::string(TARVEL_FIXTURES_DIR) + "/restore_table/cyrillic_name_1251/other.dbf";
    const std::vector<std::string> args = {"check", "--image", image, "--table", table, "--attribute", "Модель"};

    const CliResult text = RunCli(args);
    EXPECT_NE(text.out.find("Restore from table " + table + ", attribute Модель\n"
                            "  lines it would fix (\" [fixed]\"): 1\n"),
              std::string::npos)
        << text.out << text.err;

    std::vector<std::string> jsonArgs = args;
    jsonArgs.push_back("--json");
    const json report = json::parse(RunCli(jsonArgs).out);
    EXPECT_EQ(report["restore_table"]["attribute"], "Модель");
    EXPECT_EQ(report["restore_table"]["fixed"], 1);
}

// A failed part names the file its error concerns; the last line tells what
// the failures left unknown.
TEST(CheckCli, FailedPartsNameTheirFileAndTheLastLineSaysWhatWasChecked)
{
    SampleFolder sample;
    const std::string missing = sample.Path("нет");
    const std::string table = sample.Path("other.dbf");
    const std::string emptyBackup = sample.Path("empty.bak");
    WriteBytes(emptyBackup, "");
    const struct Case {
        std::vector<std::string> args;
        std::string part;  // the failed part as the report shows it, or a figure
        std::string lastLine;
    } cases[] = {
        {{"--image", missing}, "IMAGE " + missing + "\n  failed: File not found. (image: " + missing + ")\n",
         "Nothing could be checked."},
        {{"--image", sample.Path("image.001"), "--backup", missing},
         "Restore from backup " + missing + "\n  failed: File not found. (backup: " + missing + ")\n", ""},
        {{"--image", sample.Path("image.001"), "--table", table, "--attribute", "Model"},
         "Restore from table " + table + ", attribute Model\n  failed: No record of the table carries the attribute "
         "'Model'; the closest attribute of the field list is aModel. (table: " + table + ")\n", ""},
        // the rebuild as asked, with the old STRUCT, cannot be checked
        {{"--image", sample.Path("image.001"), "--old-struct", missing},
         "  " + missing + "\n    failed: File not found. (old STRUCT: " + missing + ")\n",
         "Some parts could not be checked: the plan goes by the others."},
        {{"--image", sample.Path("image.001"), "--backup", emptyBackup, "--old-struct", missing},
         "lines it would restore (\" ***\"): 0", "Some parts could not be checked: the plan goes by the others."},
        // every part ran, but the IMAGE is none
        {{"--image", table, "--table", table}, "IMAGE " + table + "\n  lines: 2\n",
         "  " + table + " does not look like an IMAGE file: it holds NUL bytes near its start."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(c.part), std::string::npos) << run.out;
        if (!c.lastLine.empty()) {
            EXPECT_EQ(LastLine(run.out), c.lastLine);
        }
    }
}

// File names are bytes: one that is no UTF-8 still gives a JSON object.
TEST(CheckCli, JsonFormTakesAnyFileName)
{
    TempDir dir;
    const std::string image = dir / "image\xFF";
    WriteBytes(image, "1 ; 000000000000 ; \xC0\r\n");
    const CliResult run = RunCli({"check", "--image", image, "--old-struct", dir / "missing", "--json"});
    EXPECT_EQ(run.status, 1);
    const json report = json::parse(run.out);
    EXPECT_EQ(report["image"]["lost_uno"], 1);
    EXPECT_EQ(report["rebuild_struct"]["struct_file"]["error"], "File not found.");
}

// Names come from the command line and from the folder (the STRUCT file
// beside the IMAGE): on a terminal no byte of them may steer it.
#ifndef _WIN32  // Windows allows no control characters in file names
TEST(CheckCli, TextReportShowsControlBytesOfNamesAsQuestionMarks)
{
    TempDir dir;
    const std::string image = dir / "image\x1b[2J";
    WriteBytes(image, "1 ; 000000000000 ; A\r\n");
    WriteBytes(dir / "struct.\x1b]0;title\x07", "A\r\n");
    const CliResult run = RunCli({"check", "--image", image, "--backup", dir / "missing\r\nIMAGE forged"});
    EXPECT_EQ(run.status, 1);
    const bool anyControl = std::any_of(run.out.begin(), run.out.end(), [](char c) {
        return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == '\x7F');
    });
    EXPECT_FALSE(anyControl) << run.out;
    EXPECT_NE(run.out.find("image?[2J"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("struct.?]0;title? (beside the IMAGE)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("missing??IMAGE forged\n"), std::string::npos) << run.out;  // no line of its own
    EXPECT_EQ(run.out.find("\nIMAGE forged"), std::string::npos) << run.out;
}
#endif

}  // namespace
}  // namespace tarvel::clitest
