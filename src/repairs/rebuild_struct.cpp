#include "repairs/rebuild_struct.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "data/bytestrings.h"
#include "data/errors.h"
#include "data/linefile.h"
#include "repairs/image_line.h"
#include "repairs/repair_output.h"
#include "repairs/second_input_index.h"
#include "repairs/struct_index.h"

namespace tarvel {

namespace {

// True when both names denote the same file (another spelling of a path or a
// link is caught too).
bool SameFile(const std::string& a, const std::string& b)
{
    const auto first = IdentityOfName(a);
    if (!first) return false;
    return IdentityOfName(b) == first;
}

// The output would replace an old outline that is the output itself, the
// user's only copy; refuse, naming it, before any file is touched.
void RefuseOldFileAsOutput(const std::string& oldStructName, const std::string& outputName)
{
    if (SameFile(oldStructName, outputName))
        throw EInOutError(kSharingViolation,
                          "The old STRUCT file is the output file itself: " + oldStructName);
}

int64_t BaseLevel(int32_t recordType)
{
    switch (recordType) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 3;
    default: return 2;
    }
}

}  // namespace

std::string StructOutputName(const std::string& imageName)
{
    return ExtractFilePath(imageName) + std::string(kStructOutputFileName);
}

RunCounts RebuildStruct(const std::string& imageName, const std::string& oldStructName,
                        const LineHook& afterLine)
{
    FileOutput output;
    return RebuildStructTo(imageName, oldStructName, output, afterLine);
}

RunCounts RebuildStructTo(const std::string& imageName, const std::string& oldStructName,
                          RepairOutput& output, const LineHook& afterLine)
{
    RunCounts counts;
    const std::string outputName = StructOutputName(imageName);
    const bool oldFileInUse = !Trim(oldStructName).empty();
    if (oldFileInUse) RefuseOldFileAsOutput(oldStructName, outputName);

    LineFile input;
    LineFile oldFile;
    // The old outline is read once, at the first line that needs it, into an
    // index that gives the first line containing a name.
    SecondInputIndex<StructIndex> oldLines(oldFile);
    input.Bind(imageName);

    input.OpenRead();
    output.Create(outputName);
    if (oldFileInUse) {
        oldFile.Bind(oldStructName);
        oldFile.OpenRead();
    }
    output.RefuseAmongInputs({&input, &oldFile});

    int64_t previousLevel = -1;
    int64_t offset = 0;
    int32_t previousType = -1;
    std::string line;
    std::string outputLine;
    // The end test follows each line, so the first line is always read.
    do {
        input.ReadLine(line);
        // A line with fewer than two ";" leaves the run alone.
        if (const auto pieces = image_line::CutForOutline(line)) {
            const std::string_view name = pieces->name;
            const int32_t recordType = StrToInt(pieces->typeText);
            const int64_t baseLevel = BaseLevel(recordType);
            // Records of type 1 in a row nest one level deeper each.
            if (recordType == 1 && previousType == 1) ++offset;
            previousType = recordType;
            int64_t level = baseLevel + offset;
            if (oldFileInUse) {
                StructIndex& oldIndex = oldLines.Get();
                if (const auto found = oldIndex.FirstLineContaining(name))
                    level = oldIndex.LeadingTabs(*found);
                else
                    oldLines.NothingFound();  // an empty name is never found
            }
            // A level rises by at most one from line to line; it may fall any amount.
            if (level > previousLevel + 1) level = previousLevel + 1;
            previousLevel = level;
            offset = level - baseLevel;
            outputLine.assign(static_cast<size_t>(std::max<int64_t>(level, 0)), '\t');
            outputLine += name;
            output.WriteLine(outputLine);
            ++counts.itemLines;
            ++counts.changedLines;
        }
        if (afterLine) afterLine();
    } while (!input.Eof());

    // Every input is closed before the result takes its name: a close that
    // fails then fails the run with the earlier result still in place.
    input.Close();
    if (oldFileInUse) oldFile.Close();
    output.Close();
    return counts;
}

}  // namespace tarvel
