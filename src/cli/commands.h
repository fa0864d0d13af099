#pragma once
// The subcommands of tarvel-repair-cli, one a file: each adds itself to the
// application with its name, its description and its options; its callback
// runs the repair and leaves the process's exit status in status.

#include "report/repair_names.h"

namespace CLI {
class App;
}

namespace tarvel::cli {

// The repairs' commands are named in report/repair_names.h.
inline constexpr const char* kCheckCommand = "check";

void AddRestoreBackup(CLI::App& app, int& status);
void AddRebuildStruct(CLI::App& app, int& status);
void AddRestoreTable(CLI::App& app, int& status);
void AddCheck(CLI::App& app, int& status);

}  // namespace tarvel::cli
