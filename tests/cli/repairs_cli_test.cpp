// The contract of tarvel-repair-cli's restore-backup and rebuild-struct:
// exit status, the completion message as the last line, the failure report.

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_support.h"

namespace tarvel::clitest {
namespace {

TEST(RestoreBackupCli, SucceedsWithTheCompletionMessageAsLastLine)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "my data");
    const std::string image = dir / "my data/image.001";
    const std::string backup = dir / "my data/backup.001";
    WriteBytes(image, "3 ; 000000000000 ; Disk\r\n1 ; dropped\r\n");
    WriteBytes(backup, "3 ; 000000004711 ; Disk\r\n");

    const CliResult run = RunCli({"restore-backup", "--image", image, "--backup", backup});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(LastLine(run.out), image + ".new  Created!");
    EXPECT_EQ(run.err, "");  // not a terminal: no progress
    EXPECT_EQ(ReadBytes(image + ".new"), "3 ; 000000004711 ; Disk ***\r\n");
}

// Names beyond ASCII reach the program whole (on Windows as UTF-16) and come
// back in its messages as UTF-8 when the output is not a console.
TEST(RestoreBackupCli, CyrillicNames)
{
    TempDir dir;
    testing::MakeFolder(dir / "Данные");
    const std::string image = dir / "Данные/образ.001";
    WriteBytes(image, "3 ; 000000000000 ; Disk\r\n");
    WriteBytes(dir / "Данные/копия.001", "3 ; 000000004711 ; Disk\r\n");

    CliResult run = RunCli({"restore-backup", "--image", image, "--backup", dir / "Данные/копия.001"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, image + ".new  Created!\n");
    EXPECT_EQ(ReadBytes(image + ".new"), "3 ; 000000004711 ; Disk ***\r\n");

    run = RunCli({"rebuild-struct", "--image", image, "--old-struct", dir / "Данные/нет"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "File not found. (old STRUCT: " + dir / "Данные/нет" + ")\n");
}

// Windows opens "image.001 " and "image.001." as image.001: the result takes
// the name without them, never "image.001 .new". Elsewhere such a name is a
// file of its own, and its result keeps the name.
TEST(RestoreBackupCli, BlanksAndDotsThatWindowsDropsNeverReachTheResult)
{
    TempDir dir;
    const std::string image = dir / "image.001";
    WriteBytes(image, "3 ; 000000000000 ; Disk\r\n");
    WriteBytes(dir / "backup.001", "3 ; 000000004711 ; Disk\r\n");
    for (const std::string end : {" ", ".", " . "}) {
#ifdef _WIN32
        const std::string result = image + ".new";
#else
        WriteBytes(image + end, "3 ; 000000000000 ; Disk\r\n");
        const std::string result = image + end + ".new";
#endif
        const CliResult run = RunCli({"restore-backup", "--image", image + end, "--backup", dir / "backup.001"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, result + "  Created!\n") << '"' << end << '"';
        EXPECT_EQ(ReadBytes(result), "3 ; 000000004711 ; Disk ***\r\n");
        std::filesystem::remove(testing::SystemPath(result));
    }
}

TEST(RestoreBackupCli, MissingBackupReportsTheErrorWithExitOne)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, "3 ; 000000000000 ; Disk\r\n");

    const CliResult run = RunCli({"restore-backup", "--image", image, "--backup", dir / "missing"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "File not found. (backup: " + dir / "missing" + ")\n");
    EXPECT_EQ(run.out, "");
}

// The window's message, then the file it concerns with its part in the run.
TEST(RepairsCli, FailuresNameTheFileConcerned)
{
    TempDir dir;
    const std::string image = dir / "image.001";
    const std::string missing = dir / "нет файла";
    WriteBytes(image, "1 ; 000000000000 ; A\r\n");
    WriteBytes(dir / "image.bak", "1 ; 000000000001 ; A\r\n");
    const struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"restore-backup", "--image", missing, "--backup", dir / "image.bak"},
         "File not found. (image: " + missing + ")\n"},
        {{"restore-backup", "--image", image, "--backup", missing}, "File not found. (backup: " + missing + ")\n"},
        {{"rebuild-struct", "--image", missing}, "File not found. (image: " + missing + ")\n"},
        // a folder where the result goes
        {{"restore-backup", "--image", image, "--backup", dir / "image.bak"},
         "File access denied. (result: " + image + ".new)\n"},
    };
    testing::MakeFolder(image + ".new");
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
    }
}

// Names given relative to the working folder, as a user in the data folder
// types them: short names that also occur in the message's own words.
TEST(RepairsCli, ShortNamesInTheWorkingFolderAreNamedToo)
{
    TempDir dir;
    WriteBytes(dir / "image.001", "1 ; 000000000000 ; A\r\n");
    WriteBytes(dir / "struct.new", "\tA\r\n");
    const struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"restore-backup", "--image", "image.001", "--backup", "e"}, "File not found. (backup: e)\n"},
        {{"restore-backup", "--image", "image.001", "--backup", "found"}, "File not found. (backup: found)\n"},
        {{"rebuild-struct", "--image", "image.001", "--old-struct", "i"}, "File not found. (old STRUCT: i)\n"},
        // the message names the file itself
        {{"rebuild-struct", "--image", "image.001", "--old-struct", "struct.new"},
         "The old STRUCT file is the output file itself: struct.new.\n"},
    };
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
    }
    std::filesystem::current_path(previous);
}

TEST(RebuildStructCli, SucceedsWithAndWithoutOldStruct)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, "1 ; u ; A\r\n3 ; u ; B\r\n");
    WriteBytes(dir / "old", "\tB\r\n");

    CliResult run = RunCli({"rebuild-struct", "--image", image});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(LastLine(run.out), dir / "struct.new  Created!");
    EXPECT_EQ(ReadBytes(dir / "struct.new"), "A\r\n\tB\r\n");

    WriteBytes(image, "1 ; u ; A\r\n4 ; u ; X\r\n1 ; u ; B\r\n");
    run = RunCli({"rebuild-struct", "--image", image, "--old-struct", dir / "old"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(LastLine(run.out), dir / "struct.new  Created!");
    EXPECT_EQ(ReadBytes(dir / "struct.new"), "A\r\n\tX\r\n\tB\r\n");
}

TEST(RebuildStructCli, FailuresReportTheMessageWithItsFullStop)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, "x ; u ; A\r\n");
    CliResult run = RunCli({"rebuild-struct", "--image", image});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "'x' is not a valid integer value.\n");

    WriteBytes(image, "1 ; u ; A\r\n");
    WriteBytes(dir / "struct.new", "\tA\r\n");
    run = RunCli({"rebuild-struct", "--image", image, "--old-struct", dir / "struct.new"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "The old STRUCT file is the output file itself: " + dir / "struct.new" + ".\n");
    EXPECT_EQ(ReadBytes(dir / "struct.new"), "\tA\r\n");
}

#ifndef _WIN32
// On a terminal, standard error shows a running line count; stdout is unchanged.
TEST(RestoreBackupCli, ShowsProgressOnATerminal)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);

    TempDir dir;
    const std::string image = dir / "image";
    std::string lines;
    for (int i = 0; i < 2500; ++i) lines += "1 ; 000000000000 ; item\r\n";
    WriteBytes(image, lines);
    WriteBytes(dir / "backup", "");
    const CliResult run = RunCli({"restore-backup", "--image", image, "--backup", dir / "backup"}, terminal);

    std::string shown;
    char buffer[4096];
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0) break;
        shown.append(buffer, static_cast<size_t>(count));
    }
    close(terminal);
    close(master);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, image + ".new  Created!\n");
    EXPECT_NE(shown.find("2000 lines"), std::string::npos) << shown;
}
#endif

}  // namespace
}  // namespace tarvel::clitest
