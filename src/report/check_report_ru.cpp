#include "report/check_report_ru.h"

#include <sstream>

#include "data/ansi_text.h"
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
        out_ << GroupCaption(Repair::RebuildStruct) << " — новый файл struct.new\n";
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

    void Verdict(const CheckReport& report)
    {
        Paragraph();
        bool anyChecked = false;
        const auto part = [&](Repair repair, bool failed, const std::string& message) {
            if (failed) out_ << "Группа \"" << GroupCaption(repair) << "\" не проверена: " << message << '\n';
            else anyChecked = true;
        };
        if (report.image.Failed())
            out_ << "Image-файл не прочитан: " << Message(report.image, request_.image) << '\n';
        if (report.backup)
            part(Repair::RestoreBackup, report.backup->Failed(), Message(*report.backup, *request_.backup));
        if (report.table) part(Repair::RestoreTable, report.table->Failed(), Message(*report.table, *request_.table));
        part(Repair::RebuildStruct, report.outline.Failed() || report.outline.figures->AnyFailed(),
             OutlineFailure(report.outline));

        if (report.mostChange)
            out_ << "Больше всего строк исправит группа \"" << GroupCaption(report.mostChange->repair) << "\" ("
                 << Lines(report.mostChange->lines) << ")\n";
        else if (!report.AnyFailed())
            out_ << "Ни один ремонт не изменит ни одной строки.\n";
        else if (anyChecked)
            out_ << "Проверенные ремонты не изменят ни одной строки.\n";
    }

private:
    void Paragraph() { out_ << '\n'; }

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
