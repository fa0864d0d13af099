#pragma once
// The subcommands of tarvel-repair-cli, one a file: each adds itself to the
// application with its name, its description and its options; its callback
// runs the repair and leaves the process's exit status in status.

namespace CLI {
class App;
}

namespace tarvel::cli {

// The commands' names, which the check's JSON report names the repairs by too.
inline constexpr const char* kRestoreBackupCommand = "restore-backup";
inline constexpr const char* kRebuildStructCommand = "rebuild-struct";
inline constexpr const char* kRestoreTableCommand = "restore-table";
inline constexpr const char* kCheckCommand = "check";

void AddRestoreBackup(CLI::App& app, int& status);
void AddRebuildStruct(CLI::App& app, int& status);
void AddRestoreTable(CLI::App& app, int& status);
void AddCheck(CLI::App& app, int& status);

}  // namespace tarvel::cli
