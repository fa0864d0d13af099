// The window program's --help and --version: answered on standard output
// without a display, and no window opens.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_support.h"
#include "tarvel_version.h"

namespace tarvel::clitest {
namespace {

const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

CliResult RunWindowProgram(const std::vector<std::string>& args)
{
    return RunProgram(TARVEL_WINDOW_PATH, args, -1, {}, 0, kNoDisplay);
}

TEST(WindowOptions, VersionAndHelpWithoutADisplay)
{
    for (const char* option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const CliResult run = RunWindowProgram({option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "tarvel-repair " TARVEL_VERSION "\n");
        EXPECT_EQ(run.err, "");
    }
    // Qt's own options before it do not hide it.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"-style", "Fusion", "--help"}}) {
        SCOPED_TRACE(args.back());
        const CliResult run = RunWindowProgram(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("Usage: tarvel-repair", 0), 0u) << run.out;
        for (const char* qtOption : {"-platform ", "-style ", "-stylesheet ", "-reverse"})
            EXPECT_NE(run.out.find(qtOption), std::string::npos) << qtOption;
        EXPECT_EQ(run.err, "");
    }
}

TEST(WindowOptions, UnwritableOutputFailsWithOne)
{
    const CliResult run = RunProgram(TARVEL_WINDOW_PATH, {"--version"}, -1, "/dev/full", 0, kNoDisplay);
    EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace tarvel::clitest
