// Wrong usage of tarvel-repair-cli, --help and --version.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli_support.h"
#include "repairs/field_list.h"
#include "tarvel_version.h"

namespace tarvel::clitest {
namespace {

TEST(UsageCli, WrongUsageExitsTwoWithAShortUsageText)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, "1 ; u ; A\r\n");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"repair-everything"},
        {"restore-backup", "--image", image},
        {"restore-backup", "--image", "", "--backup", image},
        {"restore-backup", "--image", image, "--backup", ""},
        {"restore-backup", "--image", image, "--image", image, "--backup", image},
        {"restore-backup", "--image", image, "--backup", image, "--verbose"},
        {"rebuild-struct"},
        {"rebuild-struct", "--image", image, "--old-struct", ""},
        {"rebuild-struct", "--image", image, "stray"},
        {"restore-table", "--image", image, "--table", image},
        {"restore-table", "--image", image, "--table", "", "--attribute", "aModel"},
        {"check"},
        {"check", "--image", ""},
        {"check", "--image", image, "--attribute", "aModel"},
        {"check", "--image", image, "--table", image, "--attribute", "  "},
        {"check", "--image", image, "--old-struct", ""},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& arg : args) shown += " [" + arg + "]";
        SCOPED_TRACE(shown);
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // No repair ran.
    EXPECT_FALSE(std::filesystem::exists(image + ".new"));
    EXPECT_FALSE(std::filesystem::exists(dir / "struct.new"));
}

// The message names the word that is wrong, not one that only looks missing.
TEST(UsageCli, MessagesNameTheWrongWord)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, "1 ; u ; A\r\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"restore-bakup", "--image", image},
         "unknown command 'restore-bakup'; the commands are restore-backup, rebuild-struct, restore-table, check"},
        {{"restore-backup", "--image=", "--backup=" + image}, "--image: the name must not be empty"},
        {{"restore-backup", "--image=" + image, "--backup="}, "--backup: the name must not be empty"},
        {{"rebuild-struct", "--image", image, "--old-struct="}, "--old-struct: the name must not be empty"},
        {{"restore-backup", "--image", image, "--bakup", image}, "unknown option '--bakup' of restore-backup"},
        {{"restore-table", "--image", image, "--tabel=" + image, "--attribute", "aModel"},
         "unknown option '--tabel' of restore-table"},
        // the table's names are Windows-1251: a name with another letter names none of them
        {{"restore-table", "--image", image, "--table", image, "--attribute", "Modèl"},
         "--attribute: the name has a character that Windows-1251, the code page of the table's names, lacks: 'è'"},
        {{"check", "--image", image, "--table", image, "--attribute", "模型"},
         "--attribute: the name has a character that Windows-1251, the code page of the table's names, lacks: '模'"},
#ifndef _WIN32  // Windows hands the program its arguments as UTF-16
        {{"restore-table", "--image", image, "--table", image, "--attribute", "\xCC\xEE\xE4\xE5\xEB\xFC"},
         "--attribute: the name is not UTF-8 text"},
#endif
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "tarvel-repair-cli: " + message);
    }
    // A value that starts with "-" is still a value.
    const CliResult run = RunCli({"restore-backup", "--image", image, "--backup", "-missing"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "File not found. (backup: -missing)\n");
}

// Each attribute name of the window's field list stands on a line of its own
// with its Russian caption.
TEST(UsageCli, TableHelpListsTheFieldList)
{
    const CliResult run = RunCli({"restore-table", "--help"});
    EXPECT_EQ(run.status, 0);
    for (const std::string_view item : kFieldListItems) {
        const std::string caption(item.substr(0, item.find(' ')));
        std::string name(item.substr(item.find(' ') + 1));
        name.erase(name.find_last_not_of(' ') + 1);
        const size_t line = run.out.find("\n  " + name + " ");
        ASSERT_NE(line, std::string::npos) << name << " in\n" << run.out;
        const std::string text = run.out.substr(line + 1, run.out.find('\n', line + 1) - line - 1);
        EXPECT_EQ(text.substr(text.find_last_of(' ') + 1), caption) << text;
    }
}

TEST(UsageCli, HelpAndVersion)
{
    CliResult run = RunCli({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "tarvel-repair-cli " TARVEL_VERSION "\n");

    run = RunCli({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* name : {"restore-backup", "rebuild-struct", "restore-table", "check"})
        EXPECT_NE(run.out.find(name), std::string::npos) << name;

    run = RunCli({"rebuild-struct", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--old-struct"), std::string::npos) << run.out;
}

#ifdef _WIN32
// On Windows "/?" asks for help, as it does of the system's own commands.
TEST(UsageCli, SlashQuestionMarkIsHelpOnWindows)
{
    const std::string help = RunCli({"--help"}).out;
    const std::string checkHelp = RunCli({"check", "--help"}).out;
    const struct Case {
        std::vector<std::string> args;
        const std::string& out;
    } cases[] = {{{"/?"}, help}, {{"-?"}, help}, {{"check", "/?"}, checkHelp}};
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.status, 0) << c.args.back();
        EXPECT_EQ(run.out, c.out) << c.args.back();
    }
}
#endif

// Help or version that could not be written is no answer: status 1.
TEST(UsageCli, HelpAndVersionThatCannotBeWrittenExitOne)
{
    const std::vector<std::vector<std::string>> requests = {{"--help"}, {"--version"}, {"check", "--help"}};
    for (const auto& args : requests) {
        SCOPED_TRACE(args.front());
#ifdef _WIN32
        EXPECT_EQ(RunCli(args, GENERIC_READ).status, 1);  // a standard output that takes nothing
#else
        for (const std::string& out : {std::string("/dev/full"), kClosedOutput}) {
            SCOPED_TRACE(out);
            EXPECT_EQ(RunCli(args, -1, out).status, 1);
        }
#endif
    }
}

}  // namespace
}  // namespace tarvel::clitest
