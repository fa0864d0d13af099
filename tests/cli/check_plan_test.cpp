// The check's plan on the sample data and beside it: its steps and figures,
// and how the English text, the Russian report and the JSON object put it,
// one case a row.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "report/check_report_json.h"
#include "report/check_report_ru.h"
#include "report/check_report_text.h"
#include "temp_files.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::TempDir;
using testing::WriteBytes;

struct Step {
    Repair repair;
    int64_t unos;
    int64_t marked;
};

struct PlanCase {
    const char* what;
    // The folder: a copy of the samples, with these files taken out and these written.
    std::vector<std::string> removed;
    std::vector<std::pair<std::string, std::string>> written;
    // The request, by names in the folder; empty: not given.
    std::string image, backup, table, attribute, oldStruct;
    // The plan.
    std::optional<Step> imageRepair, thenAlso;
    bool rebuildStruct;
    int64_t stillLost;
    std::string offered;
    PlanFailures failures;
    // Its wordings after the parts, "@" standing for the folder and its separator.
    std::string english, russian;
};

std::string InFolder(const std::string& text, const std::string& folder)
{
    std::string result;
    for (char c : text) {
        if (c == '@') result += folder;
        else result += c;
    }
    return result;
}

const char* CommandOf(Repair repair)
{
    switch (repair) {
    case Repair::RestoreBackup: return "restore-backup";
    case Repair::RestoreTable: return "restore-table";
    case Repair::RebuildStruct: return "rebuild-struct";
    }
    return "";
}

void ExpectStep(const std::optional<ImageStep>& step, const std::optional<Step>& expected, const nlohmann::json& json)
{
    ASSERT_EQ(step.has_value(), expected.has_value());
    ASSERT_EQ(!json.is_null(), expected.has_value());
    if (!expected) return;
    EXPECT_EQ(step->repair, expected->repair);
    EXPECT_EQ(step->unosGivenBack, expected->unos);
    EXPECT_EQ(step->linesMarked, expected->marked);
    EXPECT_EQ(json["repair"], CommandOf(expected->repair));
    EXPECT_EQ(json["unos_given_back"], expected->unos);
    EXPECT_EQ(json["lines_marked"], expected->marked);
}

// The sample data: image.001 with 11 lost UNOs; image.bak restores 24 lines
// and gives back 10 UNOs (one of them replaced, not lost); the table with
// aModel fixes 9 lines (8 of them lost); struct.old differs from the
// rebuilt outline from line 11.
TEST(CheckPlan, StepsFiguresAndTheirWordings)
{
    const std::string sameStruct = testing::ReadBytes(std::string(TARVEL_EXAMPLES_DIR) + "/expected/rebuild-struct-old/struct.new");
    // The IMAGE as its backup, but for another UNO on line 14, which the table confirms.
    std::string otherConfirmedUno = testing::ReadBytes(std::string(TARVEL_EXAMPLES_DIR) + "/image.001");
    otherConfirmedUno.replace(otherConfirmedUno.find("000000005113"), 12, "000000005999");
    const PlanCase cases[] = {
        {"backup and table: the backup first, the table's addition as advice",
         {}, {}, "image.001", "image.bak", "other.dbf", "", "",
         Step{Repair::RestoreBackup, 10, 24}, Step{Repair::RestoreTable, 1, 1}, true, 1, "", PlanFailures::None,
         "Plan\n"
         "  what is wrong:\n"
         "    lines whose UNO is lost (all zeros): 11\n"
         "    lines whose UNO the table does not confirm: 10\n"
         "    STRUCT file: @struct.old differs from the rebuilt outline from line 11\n"
         "  what to do, in order:\n"
         "    1. restore-backup ([ Если пропали Доп.Данные -1 ]): gives back 10 UNOs, marks 24 lines \" ***\"\n"
         "       then restore-table ([ Если пропали Доп.Данные -2 ]) on its result would give back 1 more UNO\n"
         "    2. rebuild-struct ([ Если пропал файл STRUCT ]) with @struct.old as the old STRUCT: 3 lines change\n"
         "  lost UNOs no repair checked gives back: 1\n",
         "Что не так:\n"
         "  С потерянным УНО (одни нули): 11 строк.\n"
         "  УНО не подтверждает база: 10 строк.\n"
         "  Struct-файл struct.old отличается от нового дерева со строки 11.\n"
         "Что делать, по порядку:\n"
         "  1. Группа \"[ Если пропали Доп.Данные -1 ]\": вернёт 10 УНО, пометит « ***» 24 строки.\n"
         "     Затем группа \"[ Если пропали Доп.Данные -2 ]\" на её результате вернёт ещё 1 УНО.\n"
         "  2. Группа \"[ Если пропал файл STRUCT ]\" со старым Struct-файлом struct.old: изменит 3 строки.\n"
         "Ни один проверенный ремонт не вернёт потерянный УНО в 1 строке.\n"},
        {"as many UNOs from both: the backup first; the table then mends the rest",
         {}, {}, "image.001", "image.bak", "other.dbf", "aRoom", "",
         Step{Repair::RestoreBackup, 10, 24}, Step{Repair::RestoreTable, 2, 2}, true, 0, "", PlanFailures::None,
         "", ""},
        {"the table alone, with the backup beside offered",
         {}, {}, "image.001", "", "other.dbf", "", "",
         Step{Repair::RestoreTable, 9, 9}, std::nullopt, true, 3, "image.bak", PlanFailures::None,
         "Plan\n"
         "  what is wrong:\n"
         "    lines whose UNO is lost (all zeros): 11\n"
         "    lines whose UNO the table does not confirm: 10\n"
         "    STRUCT file: @struct.old differs from the rebuilt outline from line 11\n"
         "  what to do, in order:\n"
         "    1. restore-table ([ Если пропали Доп.Данные -2 ]): gives back 9 UNOs, marks 9 lines \" [fixed]\"\n"
         "    2. rebuild-struct ([ Если пропал файл STRUCT ]) with @struct.old as the old STRUCT: 3 lines change\n"
         "  lost UNOs no repair checked gives back: 3\n"
         "  beside the IMAGE lies @image.bak: with it as the backup, restore-backup would give back 10 UNOs\n",
         "Что не так:\n"
         "  С потерянным УНО (одни нули): 11 строк.\n"
         "  УНО не подтверждает база: 10 строк.\n"
         "  Struct-файл struct.old отличается от нового дерева со строки 11.\n"
         "Что делать, по порядку:\n"
         "  1. Группа \"[ Если пропали Доп.Данные -2 ]\": вернёт 9 УНО, пометит « [fixed]» 9 строк.\n"
         "  2. Группа \"[ Если пропал файл STRUCT ]\" со старым Struct-файлом struct.old: изменит 3 строки.\n"
         "Ни один проверенный ремонт не вернёт потерянный УНО в 3 строках.\n"
         "Рядом лежит image.bak: с ним группа -1 вернёт 10 УНО.\n"},
        {"no STRUCT file: the lost UNOs first, the rebuild second",
         {"struct.old"}, {}, "image.001", "", "", "", "",
         std::nullopt, std::nullopt, true, 11, "image.bak", PlanFailures::None,
         "Plan\n"
         "  what is wrong:\n"
         "    lines whose UNO is lost (all zeros): 11\n"
         "    STRUCT file: none given and none beside the IMAGE\n"
         "  what to do, in order:\n"
         "    1. rebuild-struct ([ Если пропал файл STRUCT ]): writes the outline anew, 27 lines\n"
         "  lost UNOs no repair checked gives back: 11\n"
         "  beside the IMAGE lies @image.bak: with it as the backup, restore-backup would give back 10 UNOs\n",
         "Что не так:\n"
         "  С потерянным УНО (одни нули): 11 строк.\n"
         "  Struct-файла нет: он не указан, и рядом с Image-файлом его нет.\n"
         "Что делать, по порядку:\n"
         "  1. Группа \"[ Если пропал файл STRUCT ]\": запишет дерево заново, 27 строк.\n"
         "Ни один проверенный ремонт не вернёт потерянный УНО в 11 строках.\n"
         "Рядом лежит image.bak: с ним группа -1 вернёт 10 УНО.\n"},
        {"a STRUCT file the rebuild would write as it is: no rebuild",
         {}, {{"struct.old", sameStruct}}, "image.001", "image.bak", "", "", "",
         Step{Repair::RestoreBackup, 10, 24}, std::nullopt, false, 2, "", PlanFailures::None,
         "Plan\n"
         "  what is wrong:\n"
         "    lines whose UNO is lost (all zeros): 11\n"
         "    STRUCT file: @struct.old is the same as the rebuilt outline\n"
         "  what to do, in order:\n"
         "    1. restore-backup ([ Если пропали Доп.Данные -1 ]): gives back 10 UNOs, marks 24 lines \" ***\"\n"
         "  lost UNOs no repair checked gives back: 2\n",
         "Что не так:\n"
         "  С потерянным УНО (одни нули): 11 строк.\n"
         "  Struct-файл struct.old совпадает с новым деревом.\n"
         "Что делать, по порядку:\n"
         "  1. Группа \"[ Если пропали Доп.Данные -1 ]\": вернёт 10 УНО, пометит « ***» 24 строки.\n"
         "Ни один проверенный ремонт не вернёт потерянный УНО в 2 строках.\n"},
        {"a UNO the table confirms is none for the backup to give back, after the table",
         {}, {{"image.bak", otherConfirmedUno}}, "image.001", "image.bak", "other.dbf", "", "",
         Step{Repair::RestoreTable, 9, 9}, std::nullopt, true, 3, "", PlanFailures::None, "", ""},
        {"nor to be offered for",
         {}, {{"image.bak", otherConfirmedUno}}, "image.001", "", "other.dbf", "", "",
         Step{Repair::RestoreTable, 9, 9}, std::nullopt, true, 3, "", PlanFailures::None, "", ""},
        {"the table as the IMAGE: no IMAGE repair checked on it",
         {}, {}, "other.dbf", "image.bak", "other.dbf", "", "",
         std::nullopt, std::nullopt, false, 0, "", PlanFailures::None,
         "Plan\n"
         "  @other.dbf does not look like an IMAGE file: it holds NUL bytes near its start.\n",
         "other.dbf не похож на Image-файл: в его начале есть нулевые байты.\n"},
        {"an IMAGE without item lines",
         {}, {{"image.001", Lines({"no record", "here"})}}, "image.001", "", "", "", "",
         std::nullopt, std::nullopt, false, 0, "", PlanFailures::None,
         "Plan\n"
         "  @image.001 does not look like an IMAGE file: no line of it holds an item record (type ; UNO ; name).\n",
         "image.001 не похож на Image-файл: ни в одной строке нет записи предмета (тип ; УНО ; название).\n"},
        {"the table as the backup: no step takes it, none is offered",
         {}, {}, "image.001", "other.dbf", "", "", "",
         std::nullopt, std::nullopt, true, 11, "", PlanFailures::None,
         "Plan\n"
         "  what is wrong:\n"
         "    lines whose UNO is lost (all zeros): 11\n"
         "    the backup @other.dbf does not look like an IMAGE file: no step takes it\n"
         "    STRUCT file: @struct.old differs from the rebuilt outline from line 11\n"
         "  what to do, in order:\n"
         "    1. rebuild-struct ([ Если пропал файл STRUCT ]) with @struct.old as the old STRUCT: 3 lines change\n"
         "  lost UNOs no repair checked gives back: 11\n",
         "Что не так:\n"
         "  С потерянным УНО (одни нули): 11 строк.\n"
         "  other.dbf не похож на Image-файл: ремонт по нему не предлагается.\n"
         "  Struct-файл struct.old отличается от нового дерева со строки 11.\n"
         "Что делать, по порядку:\n"
         "  1. Группа \"[ Если пропал файл STRUCT ]\" со старым Struct-файлом struct.old: изменит 3 строки.\n"
         "Ни один проверенный ремонт не вернёт потерянный УНО в 11 строках.\n"},
        {"every part failed",
         {}, {}, "missing", "", "missing.dbf", "", "",
         std::nullopt, std::nullopt, false, 0, "", PlanFailures::All,
         "Plan\nNothing could be checked.\n", "Ничего не удалось проверить.\n"},
        {"some parts failed: the plan goes by the others",
         {}, {}, "image.001", "", "missing.dbf", "", "missing.old",
         std::nullopt, std::nullopt, false, 11, "image.bak", PlanFailures::Some,
         "Plan\n"
         "  what is wrong:\n"
         "    lines whose UNO is lost (all zeros): 11\n"
         "    STRUCT file: could not be compared\n"
         "  lost UNOs no repair checked gives back: 11\n"
         "  beside the IMAGE lies @image.bak: with it as the backup, restore-backup would give back 10 UNOs\n"
         "Some parts could not be checked: the plan goes by the others.\n",
         "Что не так:\n"
         "  С потерянным УНО (одни нули): 11 строк.\n"
         "  Struct-файл сравнить не удалось.\n"
         "Ни один проверенный ремонт не вернёт потерянный УНО в 11 строках.\n"
         "Рядом лежит image.bak: с ним группа -1 вернёт 10 УНО.\n"
         "Не всё удалось проверить: план составлен по остальному.\n"},
        {"nothing to do",
         {"image.bak"}, {{"image.001", Lines({"1 ; 000000000001 ; A", "2 ; 000000000002 ; B"})},
                         {"struct.old", Lines({"A", "\tB"})}},
         "image.001", "", "", "", "",
         std::nullopt, std::nullopt, false, 0, "", PlanFailures::None,
         "Plan\n"
         "  what is wrong:\n"
         "    lines whose UNO is lost (all zeros): 0\n"
         "    STRUCT file: @struct.old is the same as the rebuilt outline\n"
         "Nothing to do: no repair would mend anything.\n",
         "Что не так:\n"
         "  С потерянным УНО (одни нули): 0 строк.\n"
         "  Struct-файл struct.old совпадает с новым деревом.\n"
         "Делать ничего не нужно: ни один ремонт ничего не исправит.\n"},
        {"nothing lost, but a backup beside gives other UNOs: offered, not nothing to do",
         {}, {{"image.001", Lines({"1 ; 000000000001 ; A", "2 ; 000000000002 ; B"})},
              {"image.bak", Lines({"1 ; 000000000011 ; A", "2 ; 000000000012 ; B"})},
              {"struct.old", Lines({"A", "\tB"})}},
         "image.001", "", "", "", "",
         std::nullopt, std::nullopt, false, 0, "image.bak", PlanFailures::None,
         "Plan\n"
         "  what is wrong:\n"
         "    lines whose UNO is lost (all zeros): 0\n"
         "    STRUCT file: @struct.old is the same as the rebuilt outline\n"
         "  beside the IMAGE lies @image.bak: with it as the backup, restore-backup would give back 2 UNOs\n",
         "Что не так:\n"
         "  С потерянным УНО (одни нули): 0 строк.\n"
         "  Struct-файл struct.old совпадает с новым деревом.\n"
         "Рядом лежит image.bak: с ним группа -1 вернёт 2 УНО.\n"},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::copy(TARVEL_EXAMPLES_DIR, dir.Path(), fs::copy_options::recursive);
        for (const auto& name : c.removed) fs::remove(dir.Path() / name);
        for (const auto& [name, bytes] : c.written) WriteBytes(dir / name, bytes);
        const std::string folder = dir / "";
        CheckRequest request;
        request.image = dir / c.image;
        if (!c.backup.empty()) request.backup = dir / c.backup;
        if (!c.table.empty()) request.table = dir / c.table;
        if (!c.attribute.empty()) request.attribute = c.attribute;
        if (!c.oldStruct.empty()) request.oldStruct = dir / c.oldStruct;

        const CheckReport report = CheckData(request, nullptr);
        const CheckPlan& plan = report.plan;
        const nlohmann::json json = nlohmann::json::parse(CheckReportJson(request, report))["plan"];

        ExpectStep(plan.imageRepair, c.imageRepair, json["image_repair"]);
        ExpectStep(plan.thenAlso, c.thenAlso, json["then_also"]);
        EXPECT_EQ(plan.rebuildStruct, c.rebuildStruct);
        EXPECT_EQ(!json["rebuild_struct"].is_null(), c.rebuildStruct);
        EXPECT_EQ(plan.stillLost, c.stillLost);
        EXPECT_EQ(json["still_lost"], c.stillLost);
        const std::string offered = !c.offered.empty() ? dir / c.offered : "";
        EXPECT_EQ(plan.offeredBackup.value_or(""), offered);
        EXPECT_EQ(json["offered_backup"].is_null() ? "" : json["offered_backup"]["name"].get<std::string>(), offered);
        EXPECT_EQ(plan.failures, c.failures);
        EXPECT_EQ(json["failures"], c.failures == PlanFailures::None ? "none"
                                    : c.failures == PlanFailures::Some ? "some" : "all");
        EXPECT_EQ(json["nothing_to_do"], plan.NothingToDo());
        if (plan.notImage) {
            EXPECT_FALSE(report.backup || report.table || report.backupBeside);
        }

        if (!c.english.empty()) {
            const std::string text = CheckReportText(request, report);
            const size_t at = text.find("\nPlan\n");
            ASSERT_NE(at, std::string::npos) << text;
            EXPECT_EQ(text.substr(at + 1), InFolder(c.english, folder));
        }
        if (!c.russian.empty()) {
            const std::string text = CheckReportRussian(request, report, [](const std::string& bytes) { return bytes; });
            const size_t at = text.rfind("\n\n");
            ASSERT_NE(at, std::string::npos) << text;
            EXPECT_EQ(text.substr(at + 2), c.russian);
        }
    }
}

}  // namespace
}  // namespace tarvel
