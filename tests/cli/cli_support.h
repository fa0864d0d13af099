#pragma once
// Helpers of the command-line tests: a run of the built tarvel-repair-cli
// with its output captured, beside the shared temporary-folder helpers. The
// runner starts the program the system's own way: fork and exec on POSIX,
// CreateProcessW on Windows (arguments as UTF-16, quoted as the C runtime
// reads them back).

#ifdef _WIN32
#include <windows.h>

#include "data/widechars.h"
#else
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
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

#ifdef _WIN32
// One argument as the C runtime splits a command line: quoted when it holds
// blanks or quotes or is empty, backslashes doubled before a quote.
inline std::wstring QuotedArgument(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

inline HANDLE InheritedFile(const std::string& name, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(testing::FileSystemPath(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Wine reports ERROR_INTERNAL_ERROR from CreateProcessW when the new process
// died while Wine itself was still setting it up, before the program's first
// instruction (seen under load: "failed to map the shared user data", an
// address the host had already given away). The program never ran, so that
// one error is tried again, a few times; every other failure, and every
// result of a program that did start, counts as it is.
inline bool StartProcess(const std::wstring& program, std::wstring& commandLine, STARTUPINFOW& startup,
                         PROCESS_INFORMATION& process)
{
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 3) {
            SetLastError(error);
            return false;
        }
        std::fprintf(stderr, "note: Wine could not set up the new process (error %lu); starting it again\n",
                     static_cast<unsigned long>(error));
        Sleep(100);
    }
}

// Runs a program with exactly these arguments (empty ones included), standard
// input from NUL, standard output and error into files; outAccess GENERIC_READ
// gives it a standard output that refuses every write.
inline CliResult RunProgram(const std::string& programName, const std::vector<std::string>& args,
                            DWORD outAccess = GENERIC_WRITE)
{
    TempDir capture;
    const std::string outPath = capture / "out";
    const std::string errPath = capture / "err";
    std::wstring program = sys::WideFromUtf8(programName);
    std::wstring commandLine = QuotedArgument(program);
    for (const std::string& arg : args) commandLine += L" " + QuotedArgument(sys::WideFromUtf8(arg));

    HANDLE in = InheritedFile("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = InheritedFile(outPath, outAccess, CREATE_ALWAYS);
    HANDLE err = InheritedFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started = StartProcess(program, commandLine, startup, process);
    CliResult result;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) result.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE handle : {in, out, err})
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!started) {
        ADD_FAILURE() << "could not run " << programName << ": error " << GetLastError();
        return result;
    }
    result.out = ReadBytes(outPath);
    result.err = ReadBytes(errPath);
    return result;
}

// Runs the CLI (see RunProgram).
inline CliResult RunCli(const std::vector<std::string>& args, DWORD outAccess = GENERIC_WRITE)
{
    return RunProgram(TARVEL_CLI_PATH, args, outAccess);
}
#else
// The argument vector execv takes: program, then args, then a null pointer.
// It points into both strings, which must outlive it.
inline std::vector<char*> ExecArguments(std::string& program, std::vector<std::string>& args)
{
    std::vector<char*> argv{program.data()};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// An outFile that starts the program with its standard output closed.
inline const std::string kClosedOutput = "(closed)";

// Runs a program with exactly these arguments (empty ones included), standard
// input from /dev/null and the environment variables named in unset removed.
// errFd >= 0 replaces the captured standard error, outFile (such as
// /dev/full, or kClosedOutput) the captured standard output; memoryLimit > 0
// caps the program's address space at that many bytes.
inline CliResult RunProgram(std::string program, const std::vector<std::string>& args, int errFd = -1,
                            const std::string& outFile = {}, rlim_t memoryLimit = 0,
                            const std::vector<std::string>& unset = {})
{
    TempDir capture;
    const std::string outPath = capture / "out";
    const std::string errPath = capture / "err";
    std::vector<std::string> copies(args);
    std::vector<char*> argv = ExecArguments(program, copies);

    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const bool closed = outFile == kClosedOutput;
        const int out = closed ? -1
                               : open(outFile.empty() ? outPath.c_str() : outFile.c_str(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const rlimit limit{memoryLimit, memoryLimit};
        if (memoryLimit > 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        const int err = errFd >= 0 ? errFd : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || (out < 0 && !closed) || err < 0) _exit(127);
        dup2(in, STDIN_FILENO);
        if (closed) close(STDOUT_FILENO);
        else dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        for (const auto& name : unset) unsetenv(name.c_str());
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

// Runs the CLI (see RunProgram).
inline CliResult RunCli(const std::vector<std::string>& args, int errFd = -1, const std::string& outFile = {},
                        rlim_t memoryLimit = 0)
{
    return RunProgram(TARVEL_CLI_PATH, args, errFd, outFile, memoryLimit);
}

struct TerminalResult {
    int status = -1;
    std::string written;  // every byte the program wrote to the terminal
    std::vector<std::string> screen;  // the lines as they stand on the screen, trailing blanks dropped
};

// What a terminal shows of these bytes: CR goes back to the line's start, LF
// begins a new line, any other byte overwrites the one under the cursor.
inline std::vector<std::string> ScreenLines(const std::string& written)
{
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (const char c : written) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            std::string& line = lines.back();
            if (line.size() <= column) line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    for (auto& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

// Runs the CLI with standard output and standard error on one pseudo-terminal,
// as in a terminal window.
inline TerminalResult RunCliOnTerminal(const std::vector<std::string>& args)
{
    TerminalResult result;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return result;
    }
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0) {
        ADD_FAILURE() << "cannot open the pseudo-terminal";
        close(master);
        return result;
    }
    std::string program = TARVEL_CLI_PATH;
    std::vector<std::string> copies(args);
    std::vector<char*> argv = ExecArguments(program, copies);

    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0) _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        dup2(terminal, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(terminal);
    // Read while the program runs; the read fails once the program's end has
    // closed the terminal's last other end.
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count > 0) {
            result.written.append(buffer, static_cast<size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(master);
    int wstatus = 0;
    if (child < 0 || waitpid(child, &wstatus, 0) != child) {
        ADD_FAILURE() << "could not run " << program;
        return result;
    }
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.screen = ScreenLines(result.written);
    return result;
}

#endif  // _WIN32

// The last line of a text whose lines end in LF.
inline std::string LastLine(const std::string& text)
{
    if (text.empty() || text.back() != '\n') return "<no line end: " + text + ">";
    const std::string body = text.substr(0, text.size() - 1);
    const size_t lineEnd = body.rfind('\n');
    return lineEnd == std::string::npos ? body : body.substr(lineEnd + 1);
}

}  // namespace tarvel::clitest
