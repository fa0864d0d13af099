#pragma once
// The check: runs each repair whose inputs are given on the real engines with
// an output that is counted and thrown away, and tells what each would
// change. No file is created or changed; the inputs are read as the repairs
// read them. A repair that fails is reported in its place; the others still run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "repairs/field_list.h"
#include "repairs/line_hook.h"

namespace tarvel {

struct CheckRequest {
    std::string image;
    std::optional<std::string> backup = std::nullopt;     // restore from backup, when given
    std::optional<std::string> table = std::nullopt;      // restore from the table, when given
    std::string attribute = std::string(kFirstAttribute);  // the table's attribute name, Windows-1251
    std::optional<std::string> oldStruct = std::nullopt;  // else a STRUCT file beside the IMAGE, if one lies there
};

// A part of the report: its figures, or the report text of the error that ended it.
template <class Figures>
struct CheckPart {
    std::optional<Figures> figures;
    std::string failure;
    std::string failedFile;  // the file the error concerns, where known
    bool Failed() const { return !figures; }
};

struct ImageFigures {
    int64_t lines = 0;
    int64_t itemLines = 0;  // lines with at least two ";": records the repairs work on
    int64_t lostUno = 0;    // item lines whose UNO field is all zeros
    // Lines with fewer than two ";" (left out of a restored IMAGE, no line of
    // the outline), and lines with "№" that lack a 12-character UNO field
    // between " ; " and " ;" (the table repair leaves them as they are).
    int64_t uncut = 0;
    bool nulBytes = false;  // NUL bytes within its first 64 KiB
    // No item line, or NUL bytes near the start: not a file of item records.
    bool LooksLikeImage() const { return itemLines > 0 && !nulBytes; }
};

struct BackupFigures {
    int64_t restored = 0;         // written as the backup's line with " ***"
    int64_t restoredLostUno = 0;  // of them, lines whose UNO field is all zeros
    int64_t unchanged = 0;        // written as they are
    int64_t leftOut = 0;          // fewer than two ";": not written
    // Of the restored lines, those whose UNO changes to one that is not all zeros.
    int64_t unosGivenBack = 0;
    bool backupLooksLikeImage = true;  // the backup has an item line and no NUL bytes near its start
};

struct TableFigures {
    int64_t fixed = 0;        // given another group's UNO and " [fixed]"
    int64_t confirmed = 0;    // confirmed by their own group
    int64_t unconfirmed = 0;  // an inventory number that no group confirms
    // Of the fixed lines, those whose UNO changes to one that is not all zeros.
    int64_t unosGivenBack = 0;
    // Lines whose own UNO the table does not confirm: fixed or unconfirmed.
    int64_t NotConfirmed() const { return fixed + unconfirmed; }
};

// A STRUCT file against a rebuilt outline, line by line as a line file reads them.
struct OutlineDifference {
    int64_t firstLine = 0;  // 1-based; 0 when they are equal
    std::optional<std::string> rebuiltLine;  // absent where the outline has ended
    std::optional<std::string> fileLine;     // absent where the file has ended
    // Lines the rebuild would change, add or leave out, wherever they stand: a
    // line that only moves with lines added or left out before it is no change.
    int64_t changedLines = 0;
    bool Equal() const { return firstLine == 0; }
};

struct OutlineFigures {
    int64_t lines = 0;
    int64_t levels = 0;  // the deepest level plus one; 0 for an empty outline
};

// The outline rebuilt with the STRUCT file as the old STRUCT, against that file.
struct OldStructRun {
    OutlineFigures outline;
    OutlineDifference difference;
};

// The rebuilt outline compared with a STRUCT file, without and with it as the old STRUCT.
struct StructComparison {
    OutlineDifference without;
    CheckPart<OldStructRun> with;
};

struct StructFigures {
    OutlineFigures outline;  // rebuilt without an old STRUCT
    std::string structFile;  // the STRUCT file compared; empty when none is given or lies beside
    bool structFileFound = false;  // it was found beside the IMAGE, not given
    std::optional<CheckPart<StructComparison>> comparison;  // when there is a STRUCT file
    bool AnyFailed() const;
};

enum class Repair { RestoreBackup, RestoreTable, RebuildStruct };

// Which repair would change most lines, in the window's order when several tie.
struct MostChange {
    Repair repair;
    int64_t lines;
};

// What an IMAGE repair does with one line of the IMAGE, in bits.
constexpr uint8_t kLineAsItIs = 0;        // written as it is
constexpr uint8_t kLineMarked = 1;        // written changed, with the repair's marker
constexpr uint8_t kLineUnoGivenBack = 2;  // marked, and its UNO changes to one that is not all zeros
constexpr uint8_t kLineLeftOut = 4;       // not written at all
constexpr uint8_t kLineConfirmed = 8;     // the table repair: its own UNO is confirmed by the table
// Per line of the IMAGE, in file order.
using LineOutcomes = std::vector<uint8_t>;

// A backup IMAGE found beside the IMAGE, checked as the backup would be.
struct BackupBeside {
    std::string file;
    BackupFigures figures;
    LineOutcomes lines;
};

// The STRUCT file against the outline the rebuild would write: with the file
// as the old STRUCT, as the rebuild would be run with it.
enum class StructState {
    None,     // none given, none beside the IMAGE
    Differs,  // differs from the rebuilt outline from line structFirstDifference on
    Same,     // the rebuild would write it as it is
    Unknown,  // the outline or the comparison could not be checked
};

// One IMAGE repair as a step of the plan.
struct ImageStep {
    Repair repair = Repair::RestoreBackup;  // RestoreBackup or RestoreTable
    int64_t unosGivenBack = 0;  // lines whose UNO changes to one that is not all zeros
    int64_t linesMarked = 0;    // lines it marks " ***" or " [fixed]"
};

// Which parts of the check failed: the IMAGE, each repair asked for, and the
// STRUCT rebuild with its comparison.
enum class PlanFailures { None, Some, All };

// What the check found wrong and what to do about it, in order. The reports
// only put it into words; every rule of it is decided here.
struct CheckPlan {
    // The IMAGE has no item line, or NUL bytes within its first 64 KiB: it
    // does not look like an IMAGE file, and the plan has no step at all.
    bool notImage = false;
    // The backup given does not look like an IMAGE file: no step takes it.
    bool backupNotImage = false;

    // What is wrong.
    int64_t lostUno = 0;                    // item lines whose UNO is all zeros
    std::optional<int64_t> notConfirmed;    // lines whose UNO the table does not confirm, when it was checked
    StructState structState = StructState::Unknown;
    int64_t structFirstDifference = 0;      // 1-based, when it differs
    std::string structFile;                 // the STRUCT file compared; empty when there is none

    // What to do, in order. First the IMAGE repair that gives back most UNOs
    // (the backup's when both give back as many; none when neither gives
    // back one), where a UNO the table confirms is none to give back; then, as advice, what the other IMAGE repair would still
    // give back when run on the first one's result: it meets the lines the
    // first left as they are just as in the IMAGE, and gets nothing from a
    // line the first marked (the marker ends the text it goes by); then the
    // STRUCT rebuild when there is no STRUCT file or it differs, with
    // structFile as the old STRUCT when there is one.
    std::optional<ImageStep> imageRepair;
    std::optional<ImageStep> thenAlso;  // its figures count only what it adds
    bool rebuildStruct = false;
    int64_t rebuildChangedLines = 0;    // lines the rebuild writes anew or changes
    int64_t stillLost = 0;              // lost UNOs that neither IMAGE step gives back

    // The best backup beside the IMAGE, when none is given and one gives back UNOs.
    std::optional<std::string> offeredBackup;
    int64_t offeredUnosGivenBack = 0;

    PlanFailures failures = PlanFailures::None;

    bool AnyStep() const { return imageRepair || rebuildStruct; }
    // Nothing wrong that a repair could mend, nothing failed, no backup beside
    // that would give back a UNO.
    bool NothingToDo() const
    {
        return !notImage && !AnyStep() && stillLost == 0 && !offeredBackup && failures == PlanFailures::None;
    }
};

// What the plan is made from, per line of the IMAGE.
struct PlanLines {
    std::vector<bool> lostUno;  // item lines whose UNO is all zeros
    LineOutcomes backup;        // with the backup given
    LineOutcomes table;         // with the table given
};

struct CheckReport {
    CheckPart<ImageFigures> image;
    // When a backup or a table is given, and the IMAGE looks like an IMAGE file.
    std::optional<CheckPart<BackupFigures>> backup;
    std::optional<CheckPart<TableFigures>> table;
    CheckPart<StructFigures> outline;
    std::optional<MostChange> mostChange;  // none when no repair would change a line
    std::optional<BackupBeside> backupBeside;  // when no backup is given and one beside gives back UNOs
    PlanLines lines;
    CheckPlan plan;

    bool AnyFailed() const;
};

// The plan from a report's figures and lines; it reads no file.
CheckPlan PlanRepairs(const CheckReport& report);

// The backup beside the IMAGE taken as the backup: the request and the
// report then read as a check with it given, without checking again.
void TakeBackupBeside(CheckRequest& request, CheckReport& report);

// The passes of a check over the IMAGE file, in the order they run; a pass
// whose part is not asked for is left out. With a STRUCT file, the outline
// is rebuilt with it and without it in one pass, OutlineWithOld; Outline is
// the rebuild without one, when there is none or that pass failed.
enum class CheckPass { Image, Backup, Table, Outline, OutlineWithOld };
using PassHook = std::function<void(CheckPass)>;

// Runs the check. afterLine is called after every line any part reads from the
// IMAGE; passStarted, when given, before each pass over it.
CheckReport CheckData(const CheckRequest& request, const LineHook& afterLine);
CheckReport CheckData(const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted);

// A STRUCT file in the IMAGE file's folder: a name "struct" or "struct.*" in
// any letter case, the rebuild's own "struct.new" and any result still being
// written excepted; the first in name order when several lie there. Empty
// when there is none.
std::string FindStructBeside(const std::string& imageName);

// The attribute table in the IMAGE file's folder: the one file named
// "other.dbf" in any letter case. Empty when there is none, or several.
std::string FindTableBeside(const std::string& imageName);

}  // namespace tarvel
