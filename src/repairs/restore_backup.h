#pragma once
// Restore from a backup IMAGE: every line of the current IMAGE file whose
// record type and text from its second ";" on match a backup line is replaced
// by the first such backup line and marked " ***"; lines with fewer than two
// ";" are left out. Writes ImageOutputName(imageName).

#include <functional>
#include <string>

#include "repairs/line_hook.h"
#include "repairs/output_names.h"
#include "repairs/run_counts.h"

namespace tarvel {

class RepairOutput;

RunCounts RestoreFromBackup(const std::string& imageName, const std::string& backupName,
                            const LineHook& afterLine);
// The same with the result's lines going to output.
RunCounts RestoreFromBackupTo(const std::string& imageName, const std::string& backupName,
                              RepairOutput& output, const LineHook& afterLine);
// The same, giving each line read from the IMAGE file to lineRead before it
// is decided on. An empty file gives it the one empty line the run reads.
RunCounts RestoreFromBackupTo(const std::string& imageName, const std::string& backupName,
                              RepairOutput& output, const LineHook& afterLine,
                              const std::function<void(const std::string& line)>& lineRead);

}  // namespace tarvel
