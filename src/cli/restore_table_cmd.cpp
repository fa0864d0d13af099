#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "commands.h"
#include "options.h"
#include "data/table.h"
#include "repairs/attribute_presence.h"
#include "repairs/field_list.h"
#include "repairs/restore_table.h"
#include "report/shown_texts.h"
#include "run.h"

namespace tarvel::cli {

namespace {

// The attribute names of the window's field list with their captions.
std::string FieldListHelp()
{
    std::string help = "Attribute names of the window's field list (any field NAME of the table will do):\n";
    for (const std::string_view item : kFieldListItems) {
        const size_t blank = item.find(' ');
        const std::string name = AttributeName(std::string(item.substr(blank + 1)));
        help += "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 1, ' ');
        help += std::string(item.substr(0, blank)) + '\n';
    }
    return help;
}

}  // namespace

void AddRestoreTable(CLI::App& app, int& status)
{
    struct Names {
        std::string image;
        std::string table;
        std::string attribute;
        int fixed = 0;
    };
    auto names = std::make_shared<Names>();
    CLI::App* command = app.add_subcommand(
        kRestoreTableCommand, "Restore the IMAGE file's UNOs from the attribute table into IMAGE.new");
    AddImageOption(*command, names->image);
    AddTableOption(*command, names->table, "the attribute table other.dbf")->required();
    AddAttributeOption(*command, names->attribute, "the attribute's name in the table, such as aModel")->required();
    command->footer(FieldListHelp());
    command->callback([names, &status] {
        status = RunRepair(
            [names](const LineHook& afterLine) {
                TTable otherTable;
                otherTable.SetTableName(names->table);
                otherTable.Open();
                RequireAttributeInTable(otherTable, AttributeName(names->attribute));
                TableRunHooks hooks;
                hooks.lineWritten = [&afterLine](const std::string&) { afterLine(); };
                names->fixed = RestoreFromTable(otherTable, names->image, AttributeName(names->attribute), hooks);
            },
            // The count comes once the progress is off the screen.
            [names] {
                return FixedCount(names->fixed) + '\n' + CompletionMessage(ImageOutputName(names->image));
            },
            {{FilePart::Image, names->image},
             {FilePart::Table, names->table},
             {FilePart::Result, ImageOutputName(names->image)}});
    });
}

}  // namespace tarvel::cli
