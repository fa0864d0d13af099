#include "repairs/restore_backup.h"

#include <string_view>

#include "data/linefile.h"
#include "repairs/backup_index.h"
#include "repairs/image_line.h"
#include "repairs/repair_output.h"
#include "repairs/second_input_index.h"

namespace tarvel {

namespace {

constexpr std::string_view kReplacedMark = image_line::kRestoredMark;

}  // namespace

// Each line is replaced by the first backup line that starts with its key and
// in which its tail first occurs beyond position 10. The backup is read once,
// at the first line that needs it, into an index that answers that question.
RunCounts RestoreFromBackup(const std::string& imageName, const std::string& backupName,
                            const LineHook& afterLine)
{
    FileOutput output;
    return RestoreFromBackupTo(imageName, backupName, output, afterLine);
}

RunCounts RestoreFromBackupTo(const std::string& imageName, const std::string& backupName,
                              RepairOutput& output, const LineHook& afterLine)
{
    return RestoreFromBackupTo(imageName, backupName, output, afterLine, nullptr);
}

RunCounts RestoreFromBackupTo(const std::string& imageName, const std::string& backupName,
                              RepairOutput& output, const LineHook& afterLine,
                              const std::function<void(const std::string& line)>& lineRead)
{
    RunCounts counts;
    LineFile input;
    LineFile backup;
    input.Bind(imageName);
    backup.Bind(backupName);

    backup.OpenRead();
    input.OpenRead();
    output.Create(ImageOutputName(imageName));
    output.RefuseAmongInputs({&input, &backup});

    SecondInputIndex<BackupIndex> backupLines(backup);
    std::string line;
    std::string replaced;
    // The end test follows each line, so an empty input still yields one (empty) line.
    do {
        input.ReadLine(line);
        if (lineRead) lineRead(line);
        // A line that does not cut (fewer than two ";") is left out; the UNO
        // field between key and tail takes no part in the match.
        if (const auto pieces = image_line::CutForBackup(line)) {
            ++counts.itemLines;
            BackupIndex& index = backupLines.Get();
            if (const auto match = index.FirstMatch(pieces->key, pieces->tail)) {
                ++counts.changedLines;
                replaced.assign(index.Line(*match)).append(kReplacedMark);
                output.WriteLine(replaced);
            } else {
                backupLines.NothingFound();
                // Key, middle and tail joined again: the line itself.
                output.WriteLine(line);
            }
        }
        if (afterLine) afterLine();
    } while (!input.Eof());

    backup.Close();
    input.Close();
    output.Close();
    return counts;
}

}  // namespace tarvel
