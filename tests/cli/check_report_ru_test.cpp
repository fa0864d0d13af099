// The check's Russian report: the plural rule, the whole report on the sample
// data, and its end for each way a check can end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "report/check_report_ru.h"

namespace tarvel::cli {
namespace {

std::string Same(const std::string& bytes) { return bytes; }

TEST(RussianReport, CountsTakeTheFormTheNumberAsks)
{
    const struct {
        int64_t count;
        const char* text;
    } cases[] = {
        {0, "0 строк"},     {1, "1 строка"},     {2, "2 строки"},   {4, "4 строки"},     {5, "5 строк"},
        {11, "11 строк"},   {12, "12 строк"},    {14, "14 строк"},  {21, "21 строка"},   {22, "22 строки"},
        {25, "25 строк"},   {111, "111 строк"},  {112, "112 строк"}, {1001, "1001 строка"}, {1024, "1024 строки"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RussianCount(c.count, "строка", "строки", "строк"), c.text);
}

TEST(RussianReport, SampleDataGivesEveryPartAndTheVerdict)
{
    const std::string dir = std::string(TARVEL_EXAMPLES_DIR) + "/";
    CheckRequest request;
    request.image = dir + "image.001";
    request.backup = dir + "image.bak";
    request.table = dir + "other.dbf";
    const CheckReport report = CheckData(request, [] {});

    EXPECT_EQ(CheckReportRussian(request, report, Same),
              "Текущий Image-файл: " + dir + "image.001\n"
              "Всего: 27 строк, из них с записью предмета (не меньше двух «;»): 27 строк.\n"
              "С потерянным УНО (одни нули): 11 строк.\n"
              "Не разбираются ремонтами: 0 строк.\n"
              "\n"
              "[ Если пропали Доп.Данные -1 ] — из исправного Image-файла (Backup): " + dir + "image.bak\n"
              "Восстановит (с пометкой « ***»): 24 строки, из них с потерянным УНО: 9 строк.\n"
              "Оставит как есть: 3 строки.\n"
              "\n"
              "[ Если пропали Доп.Данные -2 ] — из базы " + dir + "other.dbf, атрибут aModel\n"
              "Исправит (с пометкой « [fixed]»): 9 строк.\n"
              "С инвентарным номером, который не подтверждает ни одна группа: 1 строка.\n"
              "\n"
              "[ Если пропал файл STRUCT ] — новый файл struct.new\n"
              "Новое дерево: 5 уровней, 27 строк.\n"
              "Старый Struct-файл: " + dir + "struct.old (лежит рядом с Image-файлом)\n"
              "Без него: отличается от файла со строки 11, изменится 8 строк:\n"
              "    новая строка: «\t\t\t\tМонитор Samsung S24F350 №1041»\n"
              "    в файле: «\t\tОтдел кадров»\n"
              "С ним как со старым Struct-файлом: 5 уровней, отличается от файла со строки 11, изменится 3 строки:\n"
              "    новая строка: «\t\t\t\tМонитор Samsung S24F350 №1041»\n"
              "    в файле: «\t\tОтдел кадров»\n"
              "\n"
              "Что не так:\n"
              "  С потерянным УНО (одни нули): 11 строк.\n"
              "  УНО не подтверждает база: 10 строк.\n"
              "  Struct-файл struct.old отличается от нового дерева со строки 11.\n"
              "Что делать, по порядку:\n"
              "  1. Группа \"[ Если пропали Доп.Данные -1 ]\": вернёт 10 УНО, пометит « ***» 24 строки.\n"
              "     Затем группа \"[ Если пропали Доп.Данные -2 ]\" на её результате вернёт ещё 1 УНО.\n"
              "  2. Группа \"[ Если пропал файл STRUCT ]\" со старым Struct-файлом struct.old: изменит 3 строки.\n"
              "Ни один проверенный ремонт не вернёт потерянный УНО в 1 строке.\n");
}

template <class Figures>
CheckPart<Figures> Ok(Figures figures)
{
    CheckPart<Figures> part;
    part.figures = std::move(figures);
    return part;
}

template <class Figures>
CheckPart<Figures> Failure(const std::string& message)
{
    CheckPart<Figures> part;
    part.failure = message;
    return part;
}

CheckPart<StructFigures> EqualOutline()
{
    CheckPart<StructFigures> part;
    part.figures = StructFigures{};
    part.figures->outline = {1, 1};
    part.figures->structFile = "struct";
    part.figures->comparison = Ok(StructComparison{{}, Ok(OldStructRun{{1, 1}, {}})});
    return part;
}

// The end of a report: each part that could not run with the repair's own
// message, then the plan, whose last sentence tells how the check ended.
TEST(RussianReport, VerdictNamesWhatCouldNotRunThenThePlan)
{
    CheckRequest request;
    request.image = "image.001";
    request.table = "other.dbf";
    const CheckPart<ImageFigures> image = Ok(ImageFigures{1, 1, 0, 0});
    const CheckPart<TableFigures> table = Ok(TableFigures{});
    const struct Case {
        const char* name;
        CheckReport report;
        const char* ending;
    } cases[] = {
        {"nothing to do", {image, std::nullopt, table, EqualOutline(), std::nullopt, {}, {}, {}},
         "\n\nЧто не так:\n"
         "  С потерянным УНО (одни нули): 0 строк.\n"
         "  УНО не подтверждает база: 0 строк.\n"
         "  Struct-файл struct совпадает с новым деревом.\n"
         "Делать ничего не нужно: ни один ремонт ничего не исправит.\n"},
        {"a part failed",
         {image, std::nullopt, Failure<TableFigures>("Table does not exist.\nFile: other.dbf."), EqualOutline(),
          std::nullopt, {}, {}, {}},
         "\n\nГруппа \"[ Если пропали Доп.Данные -2 ]\" не проверена: Table does not exist.\nFile: other.dbf.\n"
         "\nЧто не так:\n"
         "  С потерянным УНО (одни нули): 0 строк.\n"
         "  Struct-файл struct совпадает с новым деревом.\n"
         "Не всё удалось проверить: план составлен по остальному.\n"},
        {"the IMAGE failed",
         {Failure<ImageFigures>("File not found."), std::nullopt, Failure<TableFigures>("File not found."),
          Failure<StructFigures>("File not found."), std::nullopt, {}, {}, {}},
         "\n\nImage-файл не прочитан: File not found.\n"
         "Группа \"[ Если пропали Доп.Данные -2 ]\" не проверена: File not found.\n"
         "Группа \"[ Если пропал файл STRUCT ]\" не проверена: File not found.\n"
         "\nНичего не удалось проверить.\n"},
    };
    for (const auto& c : cases) {
        CheckReport report = c.report;
        report.plan = PlanRepairs(report);
        const std::string text = CheckReportRussian(request, report, Same);
        const std::string ending = c.ending;
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), ending.size())), ending) << c.name;
    }
}

// Names and messages come in the system's file-name bytes; control
// characters in them, and in quoted lines, never reach the view. A message
// names the file it concerns when that is not the part's own.
TEST(RussianReport, NamesAreShownDecodedAndWithoutControlCharacters)
{
    CheckRequest request;
    request.image = "IMAGE\x1b";
    request.table = "OTHER.DBF";
    request.attribute = "\xCC\xEE\xE4\xE5\xEB\xFC";  // as the table's names are read: Windows-1251
    CheckReport report{Failure<ImageFigures>("File not found."), std::nullopt, Failure<TableFigures>("Damaged."),
                       Ok(StructFigures{}), std::nullopt, {}, {}, {}};
    report.image.failedFile = request.image;
    report.table->failedFile = "OTHER.MDX";
    report.outline.figures->structFile = "STRUCT";
    report.outline.figures->comparison =
        Ok(StructComparison{{1, std::string("\t\xC0\r"), std::nullopt, 1}, Failure<OldStructRun>("x")});
    const auto lower = [](const std::string& bytes) {
        std::string text = bytes;
        for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return text;
    };

    const std::string text = CheckReportRussian(request, report, lower);
    EXPECT_NE(text.find("Текущий Image-файл: image?\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Старый Struct-файл: struct\n"), std::string::npos) << text;
    EXPECT_NE(text.find("other.dbf, атрибут Модель\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    новая строка: «\tА?»\n    в файле: (файл кончился)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("С ним как со старым Struct-файлом: не удалось: x\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Текущий Image-файл: image?\nНе удалось прочитать: file not found.\n"), std::string::npos)
        << "the part's own file is not named again";
    EXPECT_NE(text.find("Не удалось проверить: damaged. (other.mdx)\n"), std::string::npos) << "another file is";
}

}  // namespace
}  // namespace tarvel::cli
