#pragma once
// What every subcommand of tarvel-repair-cli shares: exit statuses, the
// failure report, the progress indication and the run of one repair.

#include <cstdint>
#include <functional>
#include <string>

#include "repairs/restore_backup.h"  // LineHook

namespace CLI {
class Option;
}

namespace tarvel::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the repair raised an error
constexpr int kExitUsage = 2;    // wrong arguments

// Refuses a value that names nothing as a usage error: an empty one, or one
// that nameOf (when given) turns into an empty name. Any other is taken as given.
CLI::Option* RequireNonEmpty(CLI::Option* option, std::string (*nameOf)(const std::string&) = nullptr);

// A running line count on standard error, shown only when standard error is a
// terminal; finished with a line end when anything was shown.
class Progress {
public:
    explicit Progress(bool shown);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Line();
    LineHook Hook() { return [this] { Line(); }; }

private:
    bool shown_;
    bool anyShown_ = false;
    int64_t lines_ = 0;
};

bool StandardErrorIsTerminal();

// Runs a repair with a progress indication. Success: completionMessage()
// (built after the run) as the last line of standard output, kExitSuccess,
// or kExitFailure when standard output or error could not be written.
// A tarvel::Exception, or memory running out: its report text on standard
// error, kExitFailure.
int RunRepair(const std::function<void(const LineHook&)>& repair,
              const std::function<std::string()>& completionMessage);

}  // namespace tarvel::cli
