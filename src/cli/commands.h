#pragma once
// The subcommands of tarvel-repair-cli, one a file: each has its name there
// and adds itself to the application with its description and options; its
// callback runs the repair and leaves the process's exit status in status.

namespace CLI {
class App;
}

namespace tarvel::cli {

extern const char* const kRestoreBackupCommand;
extern const char* const kRebuildStructCommand;
extern const char* const kRestoreTableCommand;
extern const char* const kCheckCommand;

void AddRestoreBackup(CLI::App& app, int& status);
void AddRebuildStruct(CLI::App& app, int& status);
void AddRestoreTable(CLI::App& app, int& status);
void AddCheck(CLI::App& app, int& status);

}  // namespace tarvel::cli
