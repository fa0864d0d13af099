#include "report/repair_names.h"

#include "repairs/image_line.h"
#include "report/shown_texts.h"

namespace tarvel {

namespace {

// A repair's command name and the caption of its group in the window.
struct RepairNames {
    const char* command;
    std::string_view caption;
};

RepairNames NamesOf(Repair repair)
{
    switch (repair) {
    case Repair::RestoreBackup: return {kRestoreBackupCommand, kRestoreBackupGroupCaption};
    case Repair::RestoreTable: return {kRestoreTableCommand, kRestoreTableGroupCaption};
    case Repair::RebuildStruct: return {kRebuildStructCommand, kRebuildStructGroupCaption};
    }
    return {"", ""};
}

}  // namespace

const char* CommandName(Repair repair) { return NamesOf(repair).command; }

std::string_view GroupCaption(Repair repair) { return NamesOf(repair).caption; }

std::string_view LineMarker(Repair repair)
{
    return repair == Repair::RestoreBackup ? image_line::kRestoredMark : image_line::kFixedMark;
}

}  // namespace tarvel
