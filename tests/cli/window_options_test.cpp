// The window programs' --help and --version: answered on standard output
// without a display, and no window opens.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_support.h"
#include "tarvel_version.h"

namespace tarvel::clitest {
namespace {

#ifdef _WIN32
// Runs the window programs as child processes and checks the exit status and text they give for
// their help and version options. The Windows branch and the other branch compile different tests,
// because line ends, unwritable outputs and the meaning of a missing display differ; the last test
// is built on both. Outside Windows each run passes kNoDisplay to RunProgram.
TEST(WindowOptions, VersionAndUnwritableOutput)
{
    for (const char* option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const CliResult run = RunProgram(TARVEL_WINDOW_PATH, {option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "tarvel-repair " TARVEL_VERSION "\r\n");  // a text file's line end
    }
    for (const char* option : {"--version", "--help"}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(RunProgram(TARVEL_WINDOW_PATH, {option}, GENERIC_READ).status, 1);  // it takes nothing
    }
}
#else
// QT_QPA_PLATFORM is listed too because an inherited value such as offscreen would let Qt start
// with no display at all.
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
        // A complaint about the missing display would show up here even if the answer itself were
        // right.
        EXPECT_EQ(run.err, "");
    }
    // Qt's own options before it do not hide it.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"-style", "Fusion", "--help"}}) {
        SCOPED_TRACE(args.back());
        const CliResult run = RunWindowProgram(args);
        EXPECT_EQ(run.status, 0);
        // Searching backwards from position 0 can match only at the very start, so a usage line
        // further down does not count.
        EXPECT_EQ(run.out.rfind("Usage: tarvel-repair", 0), 0u) << run.out;
        // The space after "-style " keeps "-stylesheet " from passing for it.
        for (const char* qtOption : {"-platform ", "-style ", "-stylesheet ", "-reverse"})
            EXPECT_NE(run.out.find(qtOption), std::string::npos) << qtOption;
        EXPECT_EQ(run.err, "");
    }
}

TEST(WindowOptions, UnwritableOutputFailsWithOne)
{
    for (const char* option : {"--version", "--help"}) {
        // /dev/full opens normally and refuses the data on writing, so a short answer may fail
        // only when its buffer is flushed.
        for (const std::string& out : {std::string("/dev/full"), kClosedOutput}) {
            SCOPED_TRACE(std::string(option) + " to " + out);
            const CliResult run = RunProgram(TARVEL_WINDOW_PATH, {option}, -1, out, 0, kNoDisplay);
            EXPECT_EQ(run.status, 1);
        }
    }
}
#endif

// The check window answers the same options under its own name.
TEST(WindowOptions, TheCheckProgramAnswersUnderItsOwnName)
{
#ifdef _WIN32
    const auto run = [](const char* option) { return RunProgram(TARVEL_CHECK_PATH, {option}); };
#else
    const auto run = [](const char* option) { return RunProgram(TARVEL_CHECK_PATH, {option}, -1, {}, 0, kNoDisplay); };
#endif
    const CliResult version = run("--version");
    EXPECT_EQ(version.status, 0);
    // Cutting at the first \r or \n lets one expectation serve both platforms' line ends.
    EXPECT_EQ(version.out.substr(0, version.out.find_first_of("\r\n")), "tarvel-check " TARVEL_VERSION);
    const CliResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tarvel-check", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("without writing any file"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace tarvel::clitest
