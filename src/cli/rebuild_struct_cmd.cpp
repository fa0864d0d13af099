#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "commands.h"
#include "options.h"
#include "repairs/rebuild_struct.h"
#include "report/shown_texts.h"
#include "run.h"

namespace tarvel::cli {

void AddRebuildStruct(CLI::App& app, int& status)
{
    struct Names {
        std::string image;
        std::string oldStruct;  // stays empty without --old-struct: no old outline is used
    };
    auto names = std::make_shared<Names>();
    CLI::App* command = app.add_subcommand(
        kRebuildStructCommand, "Rebuild the STRUCT outline from an IMAGE file into struct.new beside it");
    AddImageOption(*command, names->image);
    AddOldStructOption(*command, names->oldStruct, "an old STRUCT file whose indentation is taken where it names a record");
    command->callback([names, &status] {
        status = RunRepair(
            [names](const LineHook& afterLine) { RebuildStruct(names->image, names->oldStruct, afterLine); },
            [names] { return CompletionMessage(StructOutputName(names->image)); },
            {{FilePart::Image, names->image},
             {FilePart::OldStruct, names->oldStruct},
             {FilePart::Result, StructOutputName(names->image)}});
    });
}

}  // namespace tarvel::cli
