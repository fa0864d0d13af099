#include "run.h"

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
