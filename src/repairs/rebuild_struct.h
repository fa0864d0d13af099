#pragma once
// Rebuild the STRUCT file: the names of the IMAGE file's records as a
// tab-indented outline in "struct.new" beside the IMAGE file. The levels
// follow from the record types, or from the first line of an old STRUCT file
// that contains the name (oldStructName trims to something).

#include <string>
#include <string_view>

#include "repairs/line_hook.h"
#include "repairs/output_names.h"
#include "repairs/run_counts.h"

namespace tarvel {

class RepairOutput;

RunCounts RebuildStruct(const std::string& imageName, const std::string& oldStructName,
                        const LineHook& afterLine);
// The same with the result's lines going to output.
RunCounts RebuildStructTo(const std::string& imageName, const std::string& oldStructName,
                          RepairOutput& output, const LineHook& afterLine);

}  // namespace tarvel
