#include "report/check_report_ru.h"

#include <sstream>

#include "data/ansi_text.h"
#include "data/bytestrings.h"
#include "repairs/output_names.h"
#include "report/failure_text.h"
#include "report/repair_names.h"
#include "report/visible_text.h"

namespace tarvel {

namespace {

std::string Lines(int64_t count) { return RussianCount(count, "строка", "строки", "строк"); }
std::string Levels(int64_t count) { return RussianCount(count, "уровень", "уровня", "уровней"); }

// A line of a file as the user typed it: decoded, its tabs kept, any other
// control character as "?".
std::string Quoted(const std::string& ansiLine)
{
    std::string visible = ansiLine;
    for (char& c : visible)
        if (c != '\t' && IsControl(c)) c = '?';
    return "«" + AnsiToUtf8(visible) + "»";
}

// A file's name without its folder: the plan names files the report has named whole.
std::string WithoutFolder(const std::string& name) { return name.substr(ExtractFilePath(name).size()); }

class RussianReport {
public:
    RussianReport(const CheckRequest& request, const FileNameText& shown) : request_(request), shown_(shown) {}

    std::string Take() { return out_.str(); }

    void Image(const CheckPart<ImageFigures>& part)
    {
        out_ << "Текущий Image-файл: " << Name(request_.image) << '\n';
        if (Failed(part, request_.image, "Не удалось прочитать: ")) return;
        const ImageFigures& f = *part.figures;
        out_ << "Всего: " << Lines(f.lines) << ", из них с записью предмета (не меньше двух «;»): "
             << Lines(f.itemLines) << ".\n"
             << "С потерянным УНО (одни нули): " << Lines(f.lostUno) << ".\n"
             << "Не разбираются ремонтами: " << Lines(f.uncut) << ".\n";
    }

    void Backup(const CheckPart<BackupFigures>& part)
    {
        Paragraph();
        out_ << GroupCaption(Repair::RestoreBackup) << " — из исправного Image-файла (Backup): "
             << Name(*request_.backup) << '\n';
        if (Failed(part, *request_.backup)) return;
        const BackupFigures& f = *part.figures;
        out_ << "Восстановит (с пометкой « ***»): " << Lines(f.restored)
             << ", из них с потерянным УНО: " << Lines(f.restoredLostUno) << ".\n"
             << "Оставит как есть: " << Lines(f.unchanged) << ".\n";
        if (f.leftOut > 0) out_ << "Не войдут в новый файл (меньше двух «;»): " << Lines(f.leftOut) << ".\n";
    }

    void Table(const CheckPart<TableFigures>& part)
    {
        Paragraph();
        out_ << GroupCaption(Repair::RestoreTable) << " — из базы " << Name(*request_.table) << ", атрибут "
             << VisibleName(AnsiToUtf8(request_.attribute)) << '\n';
        if (Failed(part, *request_.table)) return;
        const TableFigures& f = *part.figures;
        out_ << "Исправит (с пометкой « [fixed]»): " << Lines(f.fixed) << ".\n"
             << "С инвентарным номером, который не подтверждает ни одна группа: " << Lines(f.unconfirmed) << ".\n";
    }

    void Outline(const CheckPart<StructFigures>& part)
    {
        Paragraph();
        out_ << GroupCaption(Repair::RebuildStruct) << " — новый файл " << kStructOutputFileName << '\n';
        if (Failed(part, request_.image)) return;
        const StructFigures& f = *part.figures;
        out_ << "Новое дерево: " << Levels(f.outline.levels) << ", " << Lines(f.outline.lines) << ".\n";
        if (!f.comparison) {
            out_ << "Старый Struct-файл не указан, и рядом с Image-файлом его нет.\n";
            return;
        }
        out_ << "Старый Struct-файл: " << Name(f.structFile) << (f.structFileFound ? " (лежит рядом с Image-файлом)" : "")
             << '\n';
        if (Failed(*f.comparison, f.structFile, "Не удалось сравнить: ")) return;
        const StructComparison& c = *f.comparison->figures;
        out_ << "Без него: ";
        Difference(c.without);
        out_ << "С ним как со старым Struct-файлом: ";
        if (Failed(c.with, f.structFile, "не удалось: ")) return;
        out_ << Levels(c.with.figures->outline.levels) << ", ";
        Difference(c.with.figures->difference);
    }

    // The parts that could not run, then the plan: what is wrong and what to do.
    void Verdict(const CheckReport& report)
    {
        Paragraph();
        bool anyFailed = false;
        const auto part = [&](Repair repair, bool failed, const std::string& message) {
            if (!failed) return;
            out_ << "Группа \"" << GroupCaption(repair) << "\" не проверена: " << message << '\n';
            anyFailed = true;
        };
        if (report.image.Failed()) {
            out_ << "Image-файл не прочитан: " << Message(report.image, request_.image) << '\n';
            anyFailed = true;
        }
        if (report.backup)
            part(Repair::RestoreBackup, report.backup->Failed(), Message(*report.backup, *request_.backup));
        if (report.table) part(Repair::RestoreTable, report.table->Failed(), Message(*report.table, *request_.table));
        part(Repair::RebuildStruct, report.outline.Failed() || report.outline.figures->AnyFailed(),
             OutlineFailure(report.outline));
        if (anyFailed) Paragraph();
        Plan(report);
    }

private:
    void Paragraph() { out_ << '\n'; }

    void Plan(const CheckReport& report)
    {
        const CheckPlan& plan = report.plan;
        if (plan.notImage) {
            out_ << Name(WithoutFolder(request_.image)) << " не похож на Image-файл: "
                 << (report.image.figures->nulBytes ? "в его начале есть нулевые байты."
                                                    : "ни в одной строке нет записи предмета (тип ; УНО ; название).")
                 << '\n';
            return;
        }
        if (!report.image.Failed()) {
            WhatIsWrong(plan);
            WhatToDo(plan);
        }
        switch (plan.failures) {
        case PlanFailures::All: out_ << "Ничего не удалось проверить.\n"; break;
        case PlanFailures::Some: out_ << "Не всё удалось проверить: план составлен по остальному.\n"; break;
        case PlanFailures::None:
            if (plan.NothingToDo()) out_ << "Делать ничего не нужно: ни один ремонт ничего не исправит.\n";
            break;
        }
    }

    void WhatIsWrong(const CheckPlan& plan)
    {
        out_ << "Что не так:\n"
             << "  С потерянным УНО (одни нули): " << Lines(plan.lostUno) << ".\n";
        if (plan.notConfirmed) out_ << "  УНО не подтверждает база: " << Lines(*plan.notConfirmed) << ".\n";
        if (plan.backupNotImage)
            out_ << "  " << Name(WithoutFolder(*request_.backup)) << " не похож на Image-файл: ремонт по нему не предлагается.\n";
        out_ << "  ";
        switch (plan.structState) {
        case StructState::None: out_ << "Struct-файла нет: он не указан, и рядом с Image-файлом его нет.\n"; break;
        case StructState::Differs:
            out_ << "Struct-файл " << Name(WithoutFolder(plan.structFile)) << " отличается от нового дерева со строки "
                 << plan.structFirstDifference << ".\n";
            break;
        case StructState::Same: out_ << "Struct-файл " << Name(WithoutFolder(plan.structFile)) << " совпадает с новым деревом.\n"; break;
        case StructState::Unknown: out_ << "Struct-файл сравнить не удалось.\n"; break;
        }
    }

    void WhatToDo(const CheckPlan& plan)
    {
        int step = 0;
        if (plan.AnyStep()) out_ << "Что делать, по порядку:\n";
        if (plan.imageRepair) {
            const ImageStep& first = *plan.imageRepair;
            out_ << "  " << ++step << ". Группа \"" << GroupCaption(first.repair) << "\": вернёт "
                 << first.unosGivenBack << " УНО, пометит «" << LineMarker(first.repair)
                 << "» " << Lines(first.linesMarked) << ".\n";
            if (plan.thenAlso)
                out_ << "     Затем группа \"" << GroupCaption(plan.thenAlso->repair) << "\" на её результате вернёт ещё "
                     << plan.thenAlso->unosGivenBack << " УНО.\n";
        }
        if (plan.rebuildStruct) {
            out_ << "  " << ++step << ". Группа \"" << GroupCaption(Repair::RebuildStruct) << "\"";
            if (plan.structState == StructState::Differs)
                out_ << " со старым Struct-файлом " << Name(WithoutFolder(plan.structFile)) << ": изменит "
                     << Lines(plan.rebuildChangedLines) << ".\n";
            else
                out_ << ": запишет дерево заново, " << Lines(plan.rebuildChangedLines) << ".\n";
        }
        if (plan.stillLost > 0)
            out_ << "Ни один проверенный ремонт не вернёт потерянный УНО в "
                 << RussianCount(plan.stillLost, "строке", "строках", "строках") << ".\n";
        if (plan.offeredBackup)
            out_ << "Рядом лежит " << Name(WithoutFolder(*plan.offeredBackup))
                 << ": с ним группа -1 вернёт " << plan.offeredUnosGivenBack << " УНО.\n";
    }

    std::string Name(const std::string& bytes) const { return VisibleName(shown_(bytes)); }
    // A part's error as shown: the repair's message, followed by the file it
    // concerns where that is not the part's own file and the message does
    // not name it.
    template <class Figures>
    std::string Message(const CheckPart<Figures>& part, const std::string& ownFile) const
    {
        const std::string concerned = part.failedFile == ownFile ? std::string() : part.failedFile;
        return Visible(shown_(FailureText(part.failure, concerned, {})));
    }

    template <class Figures>
    bool Failed(const CheckPart<Figures>& part, const std::string& ownFile, const char* lead = "Не удалось проверить: ")
    {
        if (!part.Failed()) return false;
        out_ << lead << Message(part, ownFile) << '\n';
        return true;
    }

    // The first failure within the outline's part, as shown.
    std::string OutlineFailure(const CheckPart<StructFigures>& part) const
    {
        if (part.Failed()) return Message(part, request_.image);
        const StructFigures& f = *part.figures;
        if (!f.comparison) return {};
        if (f.comparison->Failed()) return Message(*f.comparison, f.structFile);
        return Message(f.comparison->figures->with, f.structFile);
    }

    void Difference(const OutlineDifference& d)
    {
        if (d.Equal()) {
            out_ << "совпадает с файлом.\n";
            return;
        }
        out_ << "отличается от файла со строки " << d.firstLine << ", изменится " << Lines(d.changedLines) << ":\n"
             << "    новая строка: " << (d.rebuiltLine ? Quoted(*d.rebuiltLine) : "(дерево кончилось)") << '\n'
             << "    в файле: " << (d.fileLine ? Quoted(*d.fileLine) : "(файл кончился)") << '\n';
    }

    const CheckRequest& request_;
    const FileNameText& shown_;
    std::ostringstream out_;
};

}  // namespace

std::string RussianCount(int64_t count, const char* one, const char* few, const char* many)
{
    const int64_t magnitude = count < 0 ? -count : count;
    const int64_t last = magnitude % 10;
    const int64_t lastTwo = magnitude % 100;
    const char* noun = many;
    if (last == 1 && lastTwo != 11) noun = one;
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) noun = few;
    return std::to_string(count) + " " + noun;
}

std::string CheckReportRussian(const CheckRequest& request, const CheckReport& report, const FileNameText& shown)
{
    RussianReport text(request, shown);
    text.Image(report.image);
    if (report.backup) text.Backup(*report.backup);
    if (report.table) text.Table(*report.table);
    text.Outline(report.outline);
    text.Verdict(report);
    return text.Take();
}

}  // namespace tarvel
