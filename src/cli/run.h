#pragma once
// What every subcommand of tarvel-repair-cli shares: exit statuses, the
// failure report, the progress indication and the run of one repair.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "report/failure_text.h"
#include "repairs/line_hook.h"

namespace tarvel::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the repair raised an error
constexpr int kExitUsage = 2;    // wrong arguments

// A running line count on standard error, shown only when standard error is a
// terminal. The count is wiped from the screen when the progress ends, also
// when an error ends it, so whatever is printed next starts on a clean line.
class Progress {
public:
    explicit Progress(bool shown);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Line();
    LineHook Hook() { return [this] { Line(); }; }
    // Blanks out the count shown, if any, and puts the cursor back at the
    // line's start.
    void Wipe();

private:
    bool shown_;
    size_t shownWidth_ = 0;  // characters of the count on the screen
    int64_t lines_ = 0;
};

bool StandardErrorIsTerminal();

// Runs a repair with a progress indication, wiped before anything is printed.
// Success: completionMessage() (built after the run; it may hold several
// lines) as the end of standard output, kExitSuccess, or kExitFailure when
// standard output or error could not be written.
// A tarvel::Exception, or memory running out: its report text on standard
// error, with the file it concerns among files (FailureText), kExitFailure.
int RunRepair(const std::function<void(const LineHook&)>& repair,
              const std::function<std::string()>& completionMessage, const std::vector<RunFile>& files);

}  // namespace tarvel::cli
