// tarvel-repair-cli in a terminal window: the running line count never
// stays on the screen, neither before the results nor before an error.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_support.h"

namespace tarvel::clitest {
namespace {

using Screen = std::vector<std::string>;

// Enough lines for the count to be shown a few times.
std::string ManyLines(const std::string& line, int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i) lines += line;
    return lines;
}

TEST(TerminalCli, TheLineCountIsWipedBeforeEveryOtherOutput)
{
    TempDir dir;
    const std::string image = dir / "image.001";
    const std::string table = std::string(TARVEL_EXAMPLES_DIR) + "/other.dbf";
    // "Монитор Samsung S24F350 №1017" with its UNO lost: the sample table fixes it.
    const std::string fixable =
        "4 ; 000000000000 ; \xCC\xEE\xED\xE8\xF2\xEE\xF0 Samsung S24F350 \xB9" "1017\r\n";
    struct Case {
        const char* name;
        std::string imageBytes;
        std::vector<std::string> args;
        int status;
        Screen screen;
    };
    const std::vector<Case> cases = {
        {"table repair", ManyLines(fixable, 2500),
         {"restore-table", "--image", image, "--table", table, "--attribute", "aModel"}, 0,
         {"Fixed: 2500", image + ".new  Created!"}},
        {"backup repair", ManyLines("1 ; 000000000000 ; item\r\n", 2500),
         {"restore-backup", "--image", image, "--backup", image}, 0, {image + ".new  Created!"}},
        {"error after the count was shown", ManyLines("1 ; u ; A\r\n", 2500) + "x ; u ; B\r\n",
         {"rebuild-struct", "--image", image}, 1, {"'x' is not a valid integer value."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(image, c.imageBytes);
        const TerminalResult run = RunCliOnTerminal(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.written.find("2000 lines"), std::string::npos) << run.written;
        EXPECT_EQ(run.screen, c.screen) << run.written;
    }
}

}  // namespace
}  // namespace tarvel::clitest
