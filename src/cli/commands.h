#pragma once
// The subcommands of tarvel-repair-cli. Each adds itself to the application;
// its callback runs the repair and leaves the process's exit status in status.

namespace CLI {
class App;
}

namespace tarvel::cli {

void AddRestoreBackup(CLI::App& app, int& status);
void AddRebuildStruct(CLI::App& app, int& status);
void AddRestoreTable(CLI::App& app, int& status);
void AddCheck(CLI::App& app, int& status);

}  // namespace tarvel::cli
