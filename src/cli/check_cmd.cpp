#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "commands.h"
#include "options.h"
#include "repairs/check.h"
#include "repairs/restore_table.h"
#include "report/check_report_json.h"
#include "report/check_report_text.h"
#include "run.h"

namespace tarvel::cli {

void AddCheck(CLI::App& app, int& status)
{
    struct Options {
        CheckRequest request;
        std::string backup, table, attribute = CheckRequest().attribute, oldStruct;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        kCheckCommand, "Tell what each repair whose inputs are given would change, without writing any file");
    AddImageOption(*command, options->request.image);
    CLI::Option* backup = AddBackupOption(*command, options->backup, "a backup IMAGE file: check restore-backup");
    CLI::Option* table = AddTableOption(*command, options->table, "the attribute table: check restore-table");
    AddAttributeOption(*command, options->attribute, "the table's attribute name")->capture_default_str()->needs(table);
    CLI::Option* oldStruct = AddOldStructOption(
        *command, options->oldStruct, "the STRUCT file to compare with (else one named struct.* beside the IMAGE, if any)");
    command->add_flag("--json", options->json, "print the report as one JSON object");

    command->callback([options, backup, table, oldStruct, &status] {
        CheckRequest& request = options->request;
        if (backup->count() > 0) request.backup = options->backup;
        if (table->count() > 0) request.table = options->table;
        request.attribute = AttributeName(options->attribute);
        if (oldStruct->count() > 0) request.oldStruct = options->oldStruct;

        CheckReport report;
        {
            Progress progress(StandardErrorIsTerminal());
            report = CheckData(request, progress.Hook());
        }
        std::cout << (options->json ? CheckReportJson(request, report) : CheckReportText(request, report))
                  << std::flush;
        // A report that could not be written out is a failure too; so is an
        // IMAGE that does not look like one, for the scripts that check folders.
        status = report.AnyFailed() || report.plan.notImage || !std::cout ? kExitFailure : kExitSuccess;
    });
}

}  // namespace tarvel::cli
