// What the command-line program leaves when a run cannot finish: a report it
// cannot write, memory that runs out, a run killed in the middle.

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_support.h"
#include "watchdog.h"

namespace tarvel::clitest {
namespace {

namespace fs = std::filesystem;
using tarvel::testing::TemporaryFilesIn;

TEST(SafeResultsCli, AReportThatCannotBeWrittenExitsOneWithTheResultInPlace)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, "3 ; 000000000000 ; Disk\r\n");
    WriteBytes(dir / "backup", "3 ; 000000004711 ; Disk\r\n");

    const std::vector<std::string> args{"restore-backup", "--image", image, "--backup", dir / "backup"};
#ifdef _WIN32
    const CliResult run = RunCli(args, GENERIC_READ);  // a standard output that takes nothing
#else
    const CliResult run = RunCli(args, -1, "/dev/full");
#endif

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadBytes(image + ".new"), "3 ; 000000004711 ; Disk ***\r\n");
}

// What is no file, given as the IMAGE, the backup or the old STRUCT: each
// command ends at once with the table's words, naming it, and creates
// nothing. (Under Wine COM1 and AUX waited for ever, CON gave "I/O error 6.")
TEST(SafeResultsCli, AnInputThatIsNoFileIsRefusedAtOnce)
{
    TempDir dir;
    const std::string image = dir / "image.001";
    WriteBytes(image, "3 ; 000000000000 ; Disk\r\n");
#ifdef _WIN32
    const std::vector<std::string> planted = {"NUL", "COM1", dir / "AUX.txt", "CON"};
#else
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const int writer = open(fifo.c_str(), O_RDWR);  // holds the FIFO, never writes
    const std::vector<std::string> planted = {fifo, "/dev/zero", dir.Path().string()};
#endif
    const testing::Watchdog watchdog("a command given a device or a pipe as an input");
    for (const std::string& input : planted) {
        const std::vector<std::vector<std::string>> commands = {
            {"rebuild-struct", "--image", input},
            {"restore-backup", "--image", image, "--backup", input},
            {"rebuild-struct", "--image", image, "--old-struct", input},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + args[1] + " " + args.back());
            const CliResult run = RunCli(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err.rfind("Cannot open the file: it is a folder, a pipe or a device. (", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(input + ")"), std::string::npos) << run.err;
        }
        const CliResult check = RunCli({"check", "--image", input});
        EXPECT_NE(check.out.find("Cannot open the file: it is a folder, a pipe or a device."), std::string::npos)
            << check.out << check.err;
    }
    EXPECT_FALSE(fs::exists(image + ".new"));
    EXPECT_FALSE(fs::exists(dir / "struct.new"));
    EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
#ifndef _WIN32
    close(writer);
#endif
}

#ifndef _WIN32  // no address-space limit, fork or kill there

// A FIFO with a reader waiting, or a link to /dev/null, planted where the
// result goes: the run ends with "File access denied." before it reads a
// line, writes nothing into it and leaves it standing.
TEST(SafeResultsCli, APlantedFifoOrDeviceLinkAtTheResultsNameIsRefused)
{
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/null");
        TempDir dir;
        const std::string image = dir / "image.001";
        const std::string result = image + ".new";
        WriteBytes(image, "3 ; 000000000000 ; Disk\r\n");
        WriteBytes(dir / "backup", "3 ; 000000004711 ; Disk\r\n");
        if (fifo) {
            ASSERT_EQ(mkfifo(result.c_str(), 0666), 0);
        } else {
            fs::create_symlink("/dev/null", result);
        }
        const int reader = fifo ? open(result.c_str(), O_RDONLY | O_NONBLOCK) : -1;

        const CliResult run = RunCli({"restore-backup", "--image", image, "--backup", dir / "backup"});

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("File access denied.", 0), 0u) << run.err;
        if (fifo) {
            char byte = 0;
            EXPECT_LE(read(reader, &byte, 1), 0) << "the reader received the result";
            close(reader);
            EXPECT_TRUE(fs::is_fifo(result));
        } else {
            EXPECT_EQ(fs::read_symlink(result), "/dev/null");
        }
        EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
    }
}

// An input with no line end, and no end in sight (a sparse file of 4 GiB):
// its first line is refused at the limit, within a small address space, and
// no result is left.
TEST(SafeResultsCli, AnInputWithoutLineEndsIsRefusedAtTheLineLimit)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, "");
    fs::resize_file(image, std::uintmax_t{4} << 30);

    const CliResult run = RunCli({"rebuild-struct", "--image", image}, -1, {}, rlim_t{256} << 20);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Line 1 of the file is longer than 16777216 bytes. (image: " + image + ")\n");
    EXPECT_FALSE(fs::exists(dir / "struct.new"));
    EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// Killed while it writes a large outline: the inputs and the earlier result
// are untouched; at most the temporary file is left.
TEST(SafeResultsCli, ARunKilledInTheMiddleLeavesInputsAndTheEarlierResult)
{
    TempDir dir;
    const std::string image = dir / "image";
    std::string imageBytes;
    for (int i = 0; i < 20000; ++i)  // types 1 nest ever deeper: an outline of about 50 MB
        imageBytes += (i < 5000 ? "1" : "2") + std::string(" ; 000000000001 ; item ") + std::to_string(i) + "\r\n";
    WriteBytes(image, imageBytes);
    WriteBytes(dir / "old", "\titem 7\r\n");
    WriteBytes(dir / "struct.new", "earlier outline\r\n");

    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(TARVEL_CLI_PATH, TARVEL_CLI_PATH, "rebuild-struct", "--image", image.c_str(), "--old-struct",
              (dir / "old").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // Killed once its temporary file holds a few blocks, or after 10 s at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool midRun = false;
    while (!midRun && std::chrono::steady_clock::now() < deadline) {
        for (const auto& name : TemporaryFilesIn(dir.Path())) {
            std::error_code ignored;
            midRun = midRun || fs::file_size(dir.Path() / name, ignored) > (1u << 20);
        }
        if (!midRun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_TRUE(midRun) << "the run was not caught in the middle";
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(image), imageBytes);
    EXPECT_EQ(ReadBytes(dir / "old"), "\titem 7\r\n");
    EXPECT_EQ(ReadBytes(dir / "struct.new"), "earlier outline\r\n");
    EXPECT_LE(TemporaryFilesIn(dir.Path()).size(), 1u);
}

#endif  // !_WIN32

}  // namespace
}  // namespace tarvel::clitest
