#pragma once
// The names the repairs go by: the command line's commands (which the check's
// JSON report names them by too) and the captions of the window's groups
// (which the check's reports name them by for a person); and the marker each
// puts on the lines it changes.

#include <string_view>

#include "repairs/check.h"

namespace tarvel {

inline constexpr const char* kRestoreBackupCommand = "restore-backup";
inline constexpr const char* kRebuildStructCommand = "rebuild-struct";
inline constexpr const char* kRestoreTableCommand = "restore-table";

// The command that runs the repair.
const char* CommandName(Repair repair);
// The caption of the window's group that runs the repair.
std::string_view GroupCaption(Repair repair);
// The marker the repair puts at the end of each line it changes in the IMAGE.
std::string_view LineMarker(Repair repair);

}  // namespace tarvel
