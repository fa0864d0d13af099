#include "repairs/rebuild_struct.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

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
    if (!SameFile(oldStructName, outputName)) return;
    EInOutError error(kSharingViolation, "The old STRUCT file is the output file itself: " + oldStructName);
    error.SetFileConcerned(oldStructName);
    throw error;
}

// The IMAGE lines read ahead, up to about this many bytes of their pieces at
// a time, so that the old outline answers all their names at once.
constexpr size_t kBlockBytes = size_t{256} << 20;

// The pieces of the lines read ahead: for a line with two ";", its trimmed
// type text and its name, within bytes; nothing for any other line.
struct LinesAhead {
    struct Line {
        bool cut = false;
        size_t typeLength = 0;
        size_t start = 0;  // type text, then name
        size_t nameLength = 0;
    };
    std::string bytes;
    std::vector<Line> lines;
    std::vector<std::string_view> names;  // of the cut lines, in order
    bool atEnd = false;
    std::exception_ptr failure;  // what ended the reading, raised after the lines read before it

    std::string_view TypeText(const Line& line) const { return std::string_view(bytes).substr(line.start, line.typeLength); }
    std::string_view Name(const Line& line) const
    {
        return std::string_view(bytes).substr(line.start + line.typeLength, line.nameLength);
    }
};

int64_t BaseLevel(int32_t recordType)
{
    switch (recordType) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 3;
    default: return 2;
    }
}

// The levels of the outline's lines, one after another.
class Levels {
public:
    // The level of the next line, of recordType; old is its name's level in
    // the old outline, when it has one.
    int64_t Next(int32_t recordType, std::optional<int64_t> old)
    {
        const int64_t baseLevel = BaseLevel(recordType);
        // Records of type 1 in a row nest one level deeper each.
        if (recordType == 1 && previousType_ == 1) ++offset_;
        previousType_ = recordType;
        int64_t level = old ? *old : baseLevel + offset_;
        // A level rises by at most one from line to line; it may fall any amount.
        if (level > previousLevel_ + 1) level = previousLevel_ + 1;
        previousLevel_ = level;
        offset_ = level - baseLevel;
        return level;
    }

private:
    int64_t previousLevel_ = -1;
    int64_t offset_ = 0;
    int32_t previousType_ = -1;
};

void OutlineLine(int64_t level, std::string_view name, std::string& line)
{
    line.assign(static_cast<size_t>(std::max<int64_t>(level, 0)), '\t');
    line += name;
}

// Reads the next block of lines, as the run reads them one by one: the end
// test after each line. A failure of a read or of the end test ends the
// block and the reading; it is kept for after the lines before it.
void ReadAhead(LineFile& input, LinesAhead& ahead)
{
    ahead.bytes.clear();
    ahead.lines.clear();
    ahead.names.clear();
    std::string line;
    try {
        for (;;) {
            input.ReadLine(line);
            LinesAhead::Line& piece = ahead.lines.emplace_back();
            // A line with fewer than two ";" leaves the run alone.
            if (const auto pieces = image_line::CutForOutline(line)) {
                piece.cut = true;
                piece.start = ahead.bytes.size();
                piece.typeLength = pieces->typeText.size();
                piece.nameLength = pieces->name.size();
                ahead.bytes.append(pieces->typeText).append(pieces->name);
            }
            if (input.Eof()) {
                ahead.atEnd = true;
                break;
            }
            if (ahead.bytes.size() >= kBlockBytes) break;
        }
    } catch (const Exception&) {
        ahead.failure = std::current_exception();
        ahead.atEnd = true;
    }
    for (const LinesAhead::Line& piece : ahead.lines)
        if (piece.cut) ahead.names.push_back(ahead.Name(piece));
}

}  // namespace

RunCounts RebuildStruct(const std::string& imageName, const std::string& oldStructName,
                        const LineHook& afterLine)
{
    FileOutput output;
    return RebuildStructTo(imageName, oldStructName, output, afterLine);
}

RunCounts RebuildStructTo(const std::string& imageName, const std::string& oldStructName,
                          RepairOutput& output, const LineHook& afterLine)
{
    return RebuildStructTo(imageName, oldStructName, output, afterLine, OutlineLineHook());
}

RunCounts RebuildStructTo(const std::string& imageName, const std::string& oldStructName,
                          RepairOutput& output, const LineHook& afterLine, const OutlineLineHook& withoutOld)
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

    Levels levels;
    Levels levelsWithoutOld;
    std::string outputLine;
    // One line; oldLevel() gives its name's level in the old outline, when it has one.
    const auto writeLine = [&](std::string_view typeText, std::string_view name, const auto& oldLevel) {
        const int32_t recordType = StrToInt(typeText);
        OutlineLine(levels.Next(recordType, oldLevel()), name, outputLine);
        output.WriteLine(outputLine);
        ++counts.itemLines;
        ++counts.changedLines;
        if (withoutOld) {
            OutlineLine(levelsWithoutOld.Next(recordType, std::nullopt), name, outputLine);
            withoutOld(outputLine);
        }
    };

    if (!oldFileInUse) {
        std::string line;
        // The end test follows each line, so the first line is always read.
        do {
            input.ReadLine(line);
            // A line with fewer than two ";" leaves the run alone.
            if (const auto pieces = image_line::CutForOutline(line))
                writeLine(pieces->typeText, pieces->name, [] { return std::optional<int64_t>(); });
            if (afterLine) afterLine();
        } while (!input.Eof());
    } else {
        // The lines are read ahead a block at a time; their names are looked
        // up in the old outline together, then the lines are written in order.
        LinesAhead ahead;
        std::vector<std::optional<size_t>> found;
        while (!ahead.atEnd) {
            ReadAhead(input, ahead);
            found.assign(ahead.names.size(), std::nullopt);
            if (!ahead.names.empty()) oldLines.Get().FirstLinesContaining(ahead.names, found);
            size_t next = 0;
            for (const LinesAhead::Line& piece : ahead.lines) {
                if (piece.cut) {
                    const std::optional<size_t> oldLine = found[next++];
                    writeLine(ahead.TypeText(piece), ahead.Name(piece), [&] {
                        if (!oldLine) oldLines.NothingFound();  // an empty name is never found
                        return oldLine ? std::optional<int64_t>(oldLines.Get().LeadingTabs(*oldLine)) : std::nullopt;
                    });
                }
                if (afterLine) afterLine();
            }
            if (ahead.failure) std::rethrow_exception(ahead.failure);
        }
    }

    // Every input is closed before the result takes its name: a close that
    // fails then fails the run with the earlier result still in place.
    input.Close();
    if (oldFileInUse) oldFile.Close();
    output.Close();
    return counts;
}

}  // namespace tarvel
