#include "report/check_report_text.h"

#include <sstream>

#include "data/ansi_text.h"
#include "repairs/rebuild_struct.h"
#include "repairs/restore_backup.h"
#include "report/failure_text.h"
#include "report/repair_names.h"
#include "report/visible_text.h"

namespace tarvel {

namespace {

// A line of a file, shown on a terminal: decoded, a tab as \t, other control
// characters as "?", so that no byte of a file can steer the terminal.
std::string Shown(const std::string& ansiLine)
{
    std::string visible;
    for (char c : ansiLine) {
        if (c == '\t') visible += "\\t";
        else if (IsControl(c)) visible += '?';
        else visible += c;
    }
    return "\"" + AnsiToUtf8(visible) + "\"";
}

std::string Lines(int64_t count) { return std::to_string(count) + (count == 1 ? " line" : " lines"); }

// The text report, one part after the other.
class TextReport {
public:
    // files: the run's files, for naming the one a failure concerns.
    explicit TextReport(std::vector<RunFile> files) : files_(std::move(files)) {}
    std::string Take() { return out_.str(); }

    void Image(const CheckRequest& request, const CheckPart<ImageFigures>& part)
    {
        out_ << "IMAGE " << VisibleName(request.image) << '\n';
        if (Failed(part)) return;
        const ImageFigures& f = *part.figures;
        out_ << "  lines: " << f.lines << '\n'
             << "  item lines: " << f.itemLines << '\n'
             << "  lines whose UNO is lost (all zeros): " << f.lostUno << '\n'
             << "  lines a repair cannot cut: " << f.uncut << '\n';
    }

    void Backup(const CheckRequest& request, const CheckPart<BackupFigures>& part)
    {
        out_ << "Restore from backup " << VisibleName(*request.backup) << '\n';
        if (Failed(part)) return;
        const BackupFigures& f = *part.figures;
        out_ << "  lines it would restore (\" ***\"): " << f.restored << ", of them with a lost UNO: "
             << f.restoredLostUno << '\n'
             << "  lines left as they are: " << f.unchanged << '\n';
        if (f.leftOut > 0) out_ << "  lines left out (fewer than two \";\"): " << f.leftOut << '\n';
    }

    void Table(const CheckRequest& request, const CheckPart<TableFigures>& part)
    {
        out_ << "Restore from table " << VisibleName(*request.table) << ", attribute " << VisibleName(AnsiToUtf8(request.attribute)) << '\n';
        if (Failed(part)) return;
        const TableFigures& f = *part.figures;
        out_ << "  lines it would fix (\" [fixed]\"): " << f.fixed << '\n'
             << "  lines with an inventory number that no group confirms: " << f.unconfirmed << '\n';
    }

    void Outline(const CheckPart<StructFigures>& part)
    {
        out_ << "STRUCT outline\n";
        if (Failed(part)) return;
        const StructFigures& f = *part.figures;
        out_ << "  levels of the rebuilt outline: " << f.outline.levels << " (" << Lines(f.outline.lines) << ")\n";
        if (!f.comparison) {
            out_ << "  no STRUCT file given or beside the IMAGE\n";
            return;
        }
        out_ << "  " << VisibleName(f.structFile) << (f.structFileFound ? " (beside the IMAGE)" : "") << '\n';
        if (Failed(*f.comparison, "    ")) return;
        const StructComparison& c = *f.comparison->figures;
        Difference("rebuilt without it", c.without);
        out_ << "    rebuilt with it as the old STRUCT:";
        if (c.with.Failed()) {
            out_ << " failed: " << Indented(FailureText(c.with.failure, c.with.failedFile, files_), "      ") << '\n';
            return;
        }
        out_ << " " << c.with.figures->outline.levels << " levels,";
        Difference("", c.with.figures->difference);
    }

    // What is wrong and what to do, in order, as the check decided it.
    void Plan(const CheckRequest& request, const CheckReport& report)
    {
        const CheckPlan& plan = report.plan;
        out_ << "Plan\n";
        if (plan.notImage) {
            out_ << "  " << VisibleName(request.image) << " does not look like an IMAGE file: "
                 << (report.image.figures->nulBytes ? "it holds NUL bytes near its start."
                                                    : "no line of it holds an item record (type ; UNO ; name).")
                 << '\n';
            return;
        }
        if (!report.image.Failed()) {
            WhatIsWrong(request, plan);
            WhatToDo(plan);
        }
        if (const char* ending = Ending(plan)) out_ << ending << '\n';
    }

private:
    void WhatIsWrong(const CheckRequest& request, const CheckPlan& plan)
    {
        out_ << "  what is wrong:\n"
             << "    lines whose UNO is lost (all zeros): " << plan.lostUno << '\n';
        if (plan.notConfirmed) out_ << "    lines whose UNO the table does not confirm: " << *plan.notConfirmed << '\n';
        if (plan.backupNotImage)
            out_ << "    the backup " << VisibleName(*request.backup)
                 << " does not look like an IMAGE file: no step takes it\n";
        out_ << "    STRUCT file: ";
        switch (plan.structState) {
        case StructState::None: out_ << "none given and none beside the IMAGE\n"; break;
        case StructState::Differs:
            out_ << VisibleName(plan.structFile) << " differs from the rebuilt outline from line "
                 << plan.structFirstDifference << '\n';
            break;
        case StructState::Same: out_ << VisibleName(plan.structFile) << " is the same as the rebuilt outline\n"; break;
        case StructState::Unknown: out_ << "could not be compared\n"; break;
        }
    }

    void WhatToDo(const CheckPlan& plan)
    {
        int step = 0;
        if (plan.AnyStep()) out_ << "  what to do, in order:\n";
        if (plan.imageRepair) {
            const ImageStep& first = *plan.imageRepair;
            out_ << "    " << ++step << ". " << Named(first.repair) << ": gives back " << Unos(first.unosGivenBack)
                 << ", marks " << Lines(first.linesMarked) << " \"" << LineMarker(first.repair) << "\"\n";
            if (plan.thenAlso)
                out_ << "       then " << Named(plan.thenAlso->repair) << " on its result would give back "
                     << plan.thenAlso->unosGivenBack << (plan.thenAlso->unosGivenBack == 1 ? " more UNO\n" : " more UNOs\n");
        }
        if (plan.rebuildStruct) {
            out_ << "    " << ++step << ". " << Named(Repair::RebuildStruct);
            if (plan.structState == StructState::Differs)
                out_ << " with " << VisibleName(plan.structFile) << " as the old STRUCT: " << Lines(plan.rebuildChangedLines)
                     << " change\n";
            else
                out_ << ": writes the outline anew, " << Lines(plan.rebuildChangedLines) << '\n';
        }
        if (plan.stillLost > 0)
            out_ << "  lost UNOs no repair checked gives back: " << plan.stillLost << '\n';
        if (plan.offeredBackup)
            out_ << "  beside the IMAGE lies " << VisibleName(*plan.offeredBackup) << ": with it as the backup, "
                 << CommandName(Repair::RestoreBackup) << " would give back " << Unos(plan.offeredUnosGivenBack) << '\n';
    }

    // The closing sentence, where the plan has one: the same in every report.
    static const char* Ending(const CheckPlan& plan)
    {
        switch (plan.failures) {
        case PlanFailures::All: return "Nothing could be checked.";
        case PlanFailures::Some: return "Some parts could not be checked: the plan goes by the others.";
        case PlanFailures::None: break;
        }
        return plan.NothingToDo() ? "Nothing to do: no repair would mend anything." : nullptr;
    }

    static std::string Named(Repair repair)
    {
        return std::string(CommandName(repair)) + " (" + std::string(GroupCaption(repair)) + ")";
    }
    static std::string Unos(int64_t count) { return std::to_string(count) + (count == 1 ? " UNO" : " UNOs"); }

    template <class Figures>
    bool Failed(const CheckPart<Figures>& part, const std::string& indent = "  ")
    {
        if (!part.Failed()) return false;
        out_ << indent << "failed: " << Indented(FailureText(part.failure, part.failedFile, files_), indent + "  ")
             << '\n';
        return true;
    }

    // A message of several lines, its later lines under its first.
    static std::string Indented(const std::string& message, const std::string& indent)
    {
        std::string text;
        for (char c : Visible(message)) {
            text += c;
            if (c == '\n') text += indent;
        }
        return text;
    }

    void Difference(const char* title, const OutlineDifference& d)
    {
        if (*title) out_ << "    " << title << ":";
        if (d.Equal()) {
            out_ << " equal\n";
            return;
        }
        out_ << " differs from line " << d.firstLine << ", " << Lines(d.changedLines) << " changed\n"
             << "      rebuilt: " << (d.rebuiltLine ? Shown(*d.rebuiltLine) : "(ended)") << '\n'
             << "      in file: " << (d.fileLine ? Shown(*d.fileLine) : "(ended)") << '\n';
    }

    std::vector<RunFile> files_;
    std::ostringstream out_;
};

std::vector<RunFile> FilesOf(const CheckRequest& request, const CheckReport& report)
{
    std::vector<RunFile> files{{FilePart::Image, request.image}};
    if (request.backup) files.push_back({FilePart::Backup, *request.backup});
    if (request.table) files.push_back({FilePart::Table, *request.table});
    if (request.oldStruct) files.push_back({FilePart::OldStruct, *request.oldStruct});
    else if (report.outline.figures && !report.outline.figures->structFile.empty())
        files.push_back({FilePart::OldStruct, report.outline.figures->structFile});
    files.push_back({FilePart::Result, ImageOutputName(request.image)});
    files.push_back({FilePart::Result, StructOutputName(request.image)});
    return files;
}

}  // namespace

std::string CheckReportText(const CheckRequest& request, const CheckReport& report)
{
    TextReport text(FilesOf(request, report));
    text.Image(request, report.image);
    if (report.backup) text.Backup(request, *report.backup);
    if (report.table) text.Table(request, *report.table);
    text.Outline(report.outline);
    text.Plan(request, report);
    return text.Take();
}

}  // namespace tarvel
