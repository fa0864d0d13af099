#include "report/check_report_json.h"

#include <nlohmann/json.hpp>

#include "data/ansi_text.h"
#include "report/repair_names.h"

namespace tarvel {

namespace {

using json = nlohmann::ordered_json;

template <class Figures, class Fill>
json Part(const CheckPart<Figures>& part, json object, Fill fill)
{
    if (part.Failed()) object["error"] = part.failure;
    else fill(*part.figures, object);
    return object;
}

json OptionalLine(const std::optional<std::string>& line)
{
    return line ? json(AnsiToUtf8(*line)) : json(nullptr);
}

json DifferenceJson(const OutlineDifference& d)
{
    return {{"equal", d.Equal()},
            {"first_difference", d.Equal() ? json(nullptr) : json(d.firstLine)},
            {"rebuilt_line", OptionalLine(d.rebuiltLine)},
            {"file_line", OptionalLine(d.fileLine)},
            {"changed_lines", d.changedLines}};
}

json OutlineJson(const CheckPart<StructFigures>& part)
{
    return Part(part, json::object(), [](const StructFigures& f, json& o) {
        o["lines"] = f.outline.lines;
        o["levels"] = f.outline.levels;
        if (!f.comparison) {
            o["struct_file"] = nullptr;
            return;
        }
        o["struct_file"] = Part(
            *f.comparison, json{{"name", f.structFile}, {"found_beside", f.structFileFound}},
            [](const StructComparison& c, json& s) {
                s["without_old"] = DifferenceJson(c.without);
                s["with_old"] = Part(c.with, json::object(), [](const OldStructRun& run, json& w) {
                    w["lines"] = run.outline.lines;
                    w["levels"] = run.outline.levels;
                    w.update(DifferenceJson(run.difference));
                });
            });
    });
}

const char* StructStateName(StructState state)
{
    switch (state) {
    case StructState::None: return "none";
    case StructState::Differs: return "differs";
    case StructState::Same: return "same";
    case StructState::Unknown: return "unknown";
    }
    return "";
}

const char* FailuresName(PlanFailures failures)
{
    switch (failures) {
    case PlanFailures::None: return "none";
    case PlanFailures::Some: return "some";
    case PlanFailures::All: return "all";
    }
    return "";
}

json StepJson(const std::optional<ImageStep>& step)
{
    if (!step) return nullptr;
    return {{"repair", CommandName(step->repair)},
            {"caption", GroupCaption(step->repair)},
            {"unos_given_back", step->unosGivenBack},
            {"lines_marked", step->linesMarked}};
}

json PlanJson(const CheckPlan& plan)
{
    json o;
    o["not_image"] = plan.notImage;
    o["backup_not_image"] = plan.backupNotImage;
    o["lost_uno"] = plan.lostUno;
    o["not_confirmed"] = plan.notConfirmed ? json(*plan.notConfirmed) : json(nullptr);
    o["struct_file"] = {{"state", StructStateName(plan.structState)},
                        {"name", plan.structFile.empty() ? json(nullptr) : json(plan.structFile)},
                        {"first_difference", plan.structState == StructState::Differs
                                                 ? json(plan.structFirstDifference)
                                                 : json(nullptr)}};
    o["image_repair"] = StepJson(plan.imageRepair);
    o["then_also"] = StepJson(plan.thenAlso);
    o["rebuild_struct"] = nullptr;
    if (plan.rebuildStruct)
        o["rebuild_struct"] = {{"repair", CommandName(Repair::RebuildStruct)},
                               {"caption", GroupCaption(Repair::RebuildStruct)},
                               {"old_struct", plan.structState == StructState::Differs ? json(plan.structFile)
                                                                                      : json(nullptr)},
                               {"changed_lines", plan.rebuildChangedLines}};
    o["still_lost"] = plan.stillLost;
    o["offered_backup"] = nullptr;
    if (plan.offeredBackup)
        o["offered_backup"] = {{"name", *plan.offeredBackup}, {"unos_given_back", plan.offeredUnosGivenBack}};
    o["failures"] = FailuresName(plan.failures);
    o["nothing_to_do"] = plan.NothingToDo();
    return o;
}

}  // namespace

std::string CheckReportJson(const CheckRequest& request, const CheckReport& report)
{
    json root;
    root["image"] = Part(report.image, json{{"name", request.image}}, [](const ImageFigures& f, json& o) {
        o["lines"] = f.lines;
        o["item_lines"] = f.itemLines;
        o["lost_uno"] = f.lostUno;
        o["uncut"] = f.uncut;
        o["nul_bytes"] = f.nulBytes;
    });
    root["restore_backup"] = nullptr;
    if (report.backup)
        root["restore_backup"] =
            Part(*report.backup, json{{"backup", *request.backup}}, [](const BackupFigures& f, json& o) {
                o["restored"] = f.restored;
                o["restored_lost_uno"] = f.restoredLostUno;
                o["unchanged"] = f.unchanged;
                o["left_out"] = f.leftOut;
                o["unos_given_back"] = f.unosGivenBack;
                o["looks_like_image"] = f.backupLooksLikeImage;
            });
    root["restore_table"] = nullptr;
    if (report.table)
        root["restore_table"] = Part(*report.table, json{{"table", *request.table}, {"attribute", AnsiToUtf8(request.attribute)}},
                                     [](const TableFigures& f, json& o) {
                                         o["fixed"] = f.fixed;
                                         o["confirmed"] = f.confirmed;
                                         o["unconfirmed"] = f.unconfirmed;
                                         o["unos_given_back"] = f.unosGivenBack;
                                     });
    root["rebuild_struct"] = OutlineJson(report.outline);
    root["most_change"] = nullptr;
    if (report.mostChange)
        root["most_change"] = {{"repair", CommandName(report.mostChange->repair)},
                               {"caption", GroupCaption(report.mostChange->repair)},
                               {"lines", report.mostChange->lines}};
    root["plan"] = PlanJson(report.plan);
    root["failed"] = report.AnyFailed();
    // File names are bytes: one that is not UTF-8 is shown with U+FFFD, never refused.
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace tarvel
