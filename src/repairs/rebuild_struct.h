#pragma once
// Rebuild the STRUCT file: the names of the IMAGE file's records as a
// tab-indented outline in "struct.new" beside the IMAGE file. The levels
// follow from the record types, or from the first line of an old STRUCT file
// that contains the name (oldStructName trims to something).

#include <functional>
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
// The same, also giving each line of the outline the rebuild would write
// without the old STRUCT file to withoutOld, from the same reading of the
// IMAGE file: each line of the one outline in step with its line of the other.
using OutlineLineHook = std::function<void(std::string_view line)>;
RunCounts RebuildStructTo(const std::string& imageName, const std::string& oldStructName,
                          RepairOutput& output, const LineHook& afterLine, const OutlineLineHook& withoutOld);

}  // namespace tarvel
