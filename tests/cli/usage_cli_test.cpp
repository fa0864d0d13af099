// Wrong usage of tarvel-repair-cli, --help and --version.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_support.h"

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

TEST(UsageCli, HelpAndVersion)
{
    CliResult run = RunCli({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "tarvel-repair-cli 2.1.0\n");

    run = RunCli({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* name : {"restore-backup", "rebuild-struct", "restore-table", "check"})
        EXPECT_NE(run.out.find(name), std::string::npos) << name;

    run = RunCli({"rebuild-struct", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--old-struct"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tarvel::clitest
