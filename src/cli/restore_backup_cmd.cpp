#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "commands.h"
#include "options.h"
#include "repairs/restore_backup.h"
#include "report/shown_texts.h"
#include "run.h"

namespace tarvel::cli {

void AddRestoreBackup(CLI::App& app, int& status)
{
    struct Names {
        std::string image;
        std::string backup;
    };
    auto names = std::make_shared<Names>();
    CLI::App* command = app.add_subcommand(
        kRestoreBackupCommand, "Restore the IMAGE file's lines from a backup IMAGE file into IMAGE.new");
    AddImageOption(*command, names->image);
    AddBackupOption(*command, names->backup, "the backup IMAGE file")->required();
    command->callback([names, &status] {
        status = RunRepair(
            [names](const LineHook& afterLine) { RestoreFromBackup(names->image, names->backup, afterLine); },
            [names] { return CompletionMessage(ImageOutputName(names->image)); },
            {{FilePart::Image, names->image},
             {FilePart::Backup, names->backup},
             {FilePart::Result, ImageOutputName(names->image)}});
    });
}

}  // namespace tarvel::cli
