#pragma once
// Helpers of the command-line tests: a run of the built tarvel-repair-cli
// with its output captured, beside the shared temporary-folder helpers.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_files.h"

namespace tarvel::clitest {

using tarvel::testing::ReadBytes;
using tarvel::testing::TempDir;
using tarvel::testing::WriteBytes;

struct CliResult {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the CLI with exactly these arguments (empty ones included), standard
// input from /dev/null. errFd >= 0 replaces the captured standard error,
// outFile (such as /dev/full) the captured standard output; memoryLimit > 0
// caps the program's address space at that many bytes.
inline CliResult RunCli(const std::vector<std::string>& args, int errFd = -1, const std::string& outFile = {},
                        rlim_t memoryLimit = 0)
{
    TempDir capture;
    const std::string outPath = capture / "out";
    const std::string errPath = capture / "err";
    std::vector<char*> argv;
    std::string program = TARVEL_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outFile.empty() ? outPath.c_str() : outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const rlimit limit{memoryLimit, memoryLimit};
        if (memoryLimit > 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        const int err = errFd >= 0 ? errFd : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    CliResult result;
    int wstatus = 0;
    if (child < 0 || waitpid(child, &wstatus, 0) != child) {
        ADD_FAILURE() << "could not run " << program;
        return result;
    }
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.out = ReadBytes(outPath);
    result.err = ReadBytes(errPath);
    return result;
}

// The last line of a text whose lines end in LF.
inline std::string LastLine(const std::string& text)
{
    if (text.empty() || text.back() != '\n') return "<no line end: " + text + ">";
    const std::string body = text.substr(0, text.size() - 1);
    const size_t lineEnd = body.rfind('\n');
    return lineEnd == std::string::npos ? body : body.substr(lineEnd + 1);
}

}  // namespace tarvel::clitest
