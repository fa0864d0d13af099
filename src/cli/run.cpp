#include "run.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>

#ifdef _WIN32
#include "console_windows.h"
#else
#include <unistd.h>
#endif

#include "data/errors.h"

namespace tarvel::cli {

namespace {
constexpr int64_t kProgressEvery = 1000;  // lines between two updates
}

CLI::Option* RequireNonEmpty(CLI::Option* option, std::string (*nameOf)(const std::string&))
{
    return option->check(CLI::Validator(
        [nameOf](std::string& value) {
            const bool empty = nameOf ? nameOf(value).empty() : value.empty();
            return empty ? std::string("the name must not be empty") : std::string();
        },
        "", "NonEmpty"));
}

bool StandardErrorIsTerminal()
{
#ifdef _WIN32
    return StandardErrorIsConsole();
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

Progress::Progress(bool shown) : shown_(shown) {}

Progress::~Progress() { Wipe(); }

void Progress::Line()
{
    ++lines_;
    if (!shown_ || lines_ % kProgressEvery != 0) return;
    const std::string count = std::to_string(lines_) + " lines";
    std::cerr << '\r' << count << std::flush;
    shownWidth_ = count.size();  // counts only grow, so the new text covers the old
}

void Progress::Wipe()
{
    if (shownWidth_ == 0) return;
    std::cerr << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
    shownWidth_ = 0;
}

namespace {

// Whether a message names the file itself, as the messages that do put it:
// after ": ", at a line's end or before its full stop ("File: other.mdx.").
// A short name may occur inside the message's own words ("e", "found").
bool NamesFile(const std::string& text, const std::string& fileName)
{
    const std::string named = ": " + fileName;
    for (size_t at = text.find(named); at != std::string::npos; at = text.find(named, at + 1)) {
        size_t end = at + named.size();
        if (end < text.size() && text[end] == '.') ++end;
        if (end == text.size() || text[end] == '\n') return true;
    }
    return false;
}

}  // namespace

std::string FailureText(const std::string& reportText, const std::string& fileConcerned,
                        const std::vector<RunFile>& files)
{
    if (fileConcerned.empty() || NamesFile(reportText, fileConcerned)) return reportText;
    std::string shown = fileConcerned;
    for (char& c : shown)  // no byte of a name may steer a terminal
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    for (const RunFile& file : files)
        if (file.name == fileConcerned) return reportText + " (" + file.part + ": " + shown + ")";
    return reportText + " (" + shown + ")";
}

namespace {

int ReportFailure(const std::string& text)
{
    std::cerr << text << '\n' << std::flush;
    return kExitFailure;
}

}  // namespace

int RunRepair(const std::function<void(const LineHook&)>& repair,
              const std::function<std::string()>& completionMessage, const std::vector<RunFile>& files)
{
    try {
        {
            Progress progress(StandardErrorIsTerminal());
            repair(progress.Hook());
        }
        std::cout << completionMessage() << '\n' << std::flush;
        // The result is in place, but a script that reads the report must not
        // take a lost report for success.
        return std::cout && std::cerr ? kExitSuccess : kExitFailure;
    } catch (const Exception& error) {
        return ReportFailure(FailureText(ExceptionReportText(error.Message()), error.FileConcerned(), files));
    } catch (const std::bad_alloc&) {
        return ReportFailure(ExceptionReportText("Out of memory"));
    }
}

}  // namespace tarvel::cli
