// The plan made from a check's figures and its lines: what is wrong and what
// to do, in order. It reads no file, so that how the passes are made can
// change without touching a rule of it.

#include <cstddef>
#include <vector>

#include "repairs/check.h"

namespace tarvel {

namespace {

PlanFailures FailuresOf(const CheckReport& report)
{
    int parts = 0;
    int failed = 0;
    const auto part = [&](bool partFailed) {
        ++parts;
        if (partFailed) ++failed;
    };
    part(report.image.Failed());
    if (report.backup) part(report.backup->Failed());
    if (report.table) part(report.table->Failed());
    part(report.outline.Failed() || report.outline.figures->AnyFailed());
    if (failed == 0) return PlanFailures::None;
    return failed == parts ? PlanFailures::All : PlanFailures::Some;
}

void PlanStruct(const CheckPart<StructFigures>& part, CheckPlan& plan)
{
    if (part.Failed()) return;
    const StructFigures& f = *part.figures;
    plan.structFile = f.structFile;
    if (!f.comparison) {
        plan.structState = StructState::None;
        plan.rebuildChangedLines = f.outline.lines;
        return;
    }
    if (f.AnyFailed()) return;
    const OutlineDifference& difference = f.comparison->figures->with.figures->difference;
    if (difference.Equal()) {
        plan.structState = StructState::Same;
        return;
    }
    plan.structState = StructState::Differs;
    plan.structFirstDifference = difference.firstLine;
    plan.rebuildChangedLines = difference.changedLines;
}

// An IMAGE repair that can be a step: its figures and what it does with each line.
struct Candidate {
    ImageStep step;
    const LineOutcomes* lines = nullptr;
};

uint8_t OutcomeAt(const LineOutcomes& lines, size_t line)
{
    // A line the pass never reached (it cannot be, once the part succeeded) is left as it is.
    return line < lines.size() ? lines[line] : kLineAsItIs;
}

// Which lines' UNOs are there to give back: lost ones, and any the table,
// where it was checked, does not confirm. A UNO the table confirms that a
// backup line would replace is no UNO given back.
class UnosToGiveBack {
public:
    explicit UnosToGiveBack(const CheckReport& report)
        : lost_(report.lines.lostUno),
          table_(report.table && !report.table->Failed() ? &report.lines.table : nullptr)
    {
    }

    bool Lost(size_t line) const { return line < lost_.size() && lost_[line]; }
    bool Counts(size_t line) const { return Lost(line) || !table_ || !(OutcomeAt(*table_, line) & kLineConfirmed); }

    int64_t GivenBack(const LineOutcomes& lines) const
    {
        int64_t count = 0;
        for (size_t line = 0; line < lines.size(); ++line)
            if ((lines[line] & kLineUnoGivenBack) && Counts(line)) ++count;
        return count;
    }

private:
    const std::vector<bool>& lost_;
    const LineOutcomes* table_;
};

}  // namespace

CheckPlan PlanRepairs(const CheckReport& report)
{
    CheckPlan plan;
    plan.failures = FailuresOf(report);
    if (!report.image.Failed() && !report.image.figures->LooksLikeImage()) {
        plan.notImage = true;
        return plan;
    }
    PlanStruct(report.outline, plan);
    if (report.table && !report.table->Failed()) plan.notConfirmed = report.table->figures->NotConfirmed();
    if (report.image.Failed()) return plan;
    const ImageFigures& image = *report.image.figures;
    plan.lostUno = image.lostUno;

    const UnosToGiveBack unos(report);
    std::optional<Candidate> backup;
    if (report.backup && !report.backup->Failed()) {
        const BackupFigures& f = *report.backup->figures;
        const int64_t givenBack = unos.GivenBack(report.lines.backup);
        if (!f.backupLooksLikeImage) plan.backupNotImage = true;
        else if (givenBack > 0)
            backup = Candidate{{Repair::RestoreBackup, givenBack, f.restored}, &report.lines.backup};
    }
    std::optional<Candidate> table;
    if (report.table && !report.table->Failed() && report.table->figures->unosGivenBack > 0) {
        const TableFigures& f = *report.table->figures;
        table = Candidate{{Repair::RestoreTable, f.unosGivenBack, f.fixed}, &report.lines.table};
    }

    // The backup's repair first when both give back as many: the window's order.
    std::optional<Candidate> first = backup;
    std::optional<Candidate> other = table;
    if (table && (!backup || table->step.unosGivenBack > backup->step.unosGivenBack)) std::swap(first, other);

    plan.stillLost = image.lostUno;
    if (first) {
        plan.imageRepair = first->step;
        // Run on the first one's result, the other repair meets the lines it
        // left as they are just as in the IMAGE; a line it marked carries its
        // marker at the end, in the text the other goes by, and gets nothing.
        ImageStep then{other ? other->step.repair : Repair::RestoreBackup, 0, 0};
        int64_t lostGivenBack = 0;
        for (size_t line = 0; line < report.lines.lostUno.size() || (other && line < other->lines->size()); ++line) {
            const uint8_t byFirst = OutcomeAt(*first->lines, line);
            const bool leftAsItIs = (byFirst & (kLineMarked | kLineLeftOut)) == 0;
            const uint8_t byOther = other && leftAsItIs ? OutcomeAt(*other->lines, line) : kLineAsItIs;
            if (byOther & kLineMarked) ++then.linesMarked;
            if ((byOther & kLineUnoGivenBack) && unos.Counts(line)) ++then.unosGivenBack;
            if (unos.Lost(line) && ((byFirst | byOther) & kLineUnoGivenBack)) ++lostGivenBack;
        }
        if (then.unosGivenBack > 0) plan.thenAlso = then;
        plan.stillLost -= lostGivenBack;
    }

    plan.rebuildStruct = plan.structState == StructState::None || plan.structState == StructState::Differs;

    if (!report.backup && report.backupBeside) {
        const int64_t givenBack = unos.GivenBack(report.backupBeside->lines);
        if (givenBack > 0) {
            plan.offeredBackup = report.backupBeside->file;
            plan.offeredUnosGivenBack = givenBack;
        }
    }
    return plan;
}

}  // namespace tarvel
