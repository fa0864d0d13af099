// The window's explanations of errors: every error the code can raise has
// one (a new message without an explanation fails here), the report puts
// the file it concerns and its part into words, and the message tables of
// the README and of both guides are the table's own entries.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/dbf_errors.h"
#include "data/errors.h"
#include "data/inout_codes.h"
#include "report/failure_explanation.h"

namespace tarvel {
namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::filesystem::path kSource = TARVEL_SOURCE_DIR;

// --- the errors the code defines, found in its sources ---

// The integer constants "constexpr int kName = 123;" of a header, and the
// enumerators "kName = 123," of an enumeration.
std::map<std::string, int> Constants(const std::string& text)
{
    std::map<std::string, int> found;
    static const std::regex constant(R"((?:constexpr int\s+)?(k\w+)\s*=\s*(\d+)\s*[;,])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
        found[(*it)[1]] = std::stoi((*it)[2]);
    return found;
}

// The arguments of a call whose "(" stands at open, split at its top-level
// commas; string and character literals kept whole.
std::vector<std::string> Arguments(const std::string& text, size_t open)
{
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            arguments.back() += text.substr(start, i - start + 1);
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')' && depth-- == 0) break;
        if (c == ',' && depth == 0) {
            arguments.emplace_back();
            continue;
        }
        arguments.back() += c;
    }
    return arguments;
}

// A message as an argument builds it, each part that is not a literal
// standing as "x"; false when no literal part holds a word.
bool SampleMessage(const std::string& argument, std::string& message)
{
    static const std::regex literal(R"re(^\s*(?:std::string\()?(?:"((?:[^"\\]|\\.)*)"|'(.)')\)?\s*$)re");
    std::vector<std::string> parts(1);
    int depth = 0;
    bool quoted = false;
    for (char c : argument) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        if (!quoted && c == ')') --depth;
        if (!quoted && depth == 0 && c == '+') {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    bool anyWords = false;  // a literal "." put after a message made elsewhere holds none
    message.clear();
    for (const std::string& part : parts) {
        std::smatch match;
        if (std::regex_match(part, match, literal)) {
            const std::string text = match[1].matched ? match[1].str() : match[2].str();
            message += text;
            anyWords = anyWords || std::regex_search(text, std::regex("[A-Za-z]"));
        } else {
            message += 'x';
        }
    }
    return anyWords;
}

struct RaiseSite {
    std::string where;
    ErrorKey key;
};

// Every raise of an error with a message of its own in the sources.
std::vector<RaiseSite> RaiseSites(const std::map<std::string, int>& codes)
{
    std::vector<RaiseSite> sites;
    const std::regex call(R"(\b(EInOutError|EDatabaseError|EConvertError|RaiseEngineError)\s*(?:\w+\s*)?\()");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / "src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string text = ReadText(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string kind = (*it)[1];
            const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
            const std::vector<std::string> arguments = Arguments(text, open);
            const bool coded = kind == "EInOutError" || kind == "RaiseEngineError";
            if (arguments.size() < (coded ? 2u : 1u)) continue;
            std::string message;
            if (!SampleMessage(arguments[coded ? 1 : 0], message)) continue;
            RaiseSite site;
            site.where = entry.path().filename().string() + ": " + kind + "(" + arguments[0] + ", ...)";
            if (coded) {
                std::smatch name;
                const std::string code = arguments[0];
                if (!std::regex_search(code, name, std::regex(R"(k\w+)")) || !codes.count(name[0])) {
                    ADD_FAILURE() << site.where << ": no code of that name";
                    continue;
                }
                site.key.code = codes.at(name[0]);
            }
            if (kind == "EInOutError") site.key.errorClass = ErrorClass::InOut;
            if (kind == "EDatabaseError") site.key.errorClass = ErrorClass::Database;
            if (kind == "EConvertError") site.key.errorClass = ErrorClass::Convert;
            if (kind == "RaiseEngineError") {
                site.key.errorClass = ErrorClass::Engine;
                message = ComposeEngineMessage({message, "File: other.dbf"});
            }
            site.key.message = message;
            sites.push_back(site);
        }
    }
    return sites;
}

TEST(FailureExplanations, EveryErrorTheCodeDefinesIsExplained)
{
#ifdef _WIN32
    GTEST_SKIP() << "the sources are read by the Linux build";
#endif
    // Each I/O code, with the message it comes with.
    std::map<std::string, int> inOutCodes = Constants(ReadText(kSource / "src/data/inout_codes.h"));
    for (const auto& [name, code] : Constants(ReadText(kSource / "src/data/errors.h"))) inOutCodes[name] = code;
    ASSERT_GE(inOutCodes.size(), 10u);
    for (const auto& [name, code] : inOutCodes) {
        EXPECT_TRUE(IsExplained({ErrorClass::InOut, code, InOutErrorMessage(code)})) << name << " = " << code;
    }
    // Every code that has a message of its own.
    for (int code = 0; code < 20200; code = code == 1200 ? 10000 : code + 1) {
        const std::string message = InOutErrorMessage(code);
        if (message != "I/O error " + std::to_string(code)) {
            EXPECT_TRUE(IsExplained({ErrorClass::InOut, code, message})) << code << ": " << message;
        }
    }
    // Each engine code, whatever its message.
    const std::map<std::string, int> engineCodes = Constants(ReadText(kSource / "src/data/dbf_errors.h"));
    ASSERT_GE(engineCodes.size(), 7u);
    for (const auto& [name, code] : engineCodes) {
        EXPECT_TRUE(IsExplained({ErrorClass::Engine, code, "x\nFile: other.dbf"})) << name;
    }
    // Each message the sources raise.
    std::map<std::string, int> codes = inOutCodes;
    codes.insert(engineCodes.begin(), engineCodes.end());
    const std::vector<RaiseSite> sites = RaiseSites(codes);
    ASSERT_GE(sites.size(), 15u);
    for (const RaiseSite& site : sites) {
        EXPECT_TRUE(IsExplained(site.key)) << site.where << ": " << site.key.message;
    }
    // Messages put together before they are raised, and the memory running out.
    const ErrorKey assembled[] = {
        {ErrorClass::Database, 0, "No record of the table carries the attribute 'Model'."},
        {ErrorClass::InOut, kNotAFileCode, kNotAFileMessage},
        {ErrorClass::InOut, kLineTooLongCode, LineTooLongMessage(7, 16)},
        {ErrorClass::InOut, kChangedWhileReadCode, ChangedSizeMessage(10, 12)},
        {ErrorClass::InOut, kChangedWhileReadCode, ReplacedFileMessage()},
        {ErrorClass::Memory, 0, ""},
    };
    for (const ErrorKey& key : assembled) {
        EXPECT_TRUE(IsExplained(key)) << key.message;
    }
}

TEST(FailureExplanations, PatternsStandForAnyText)
{
    EXPECT_TRUE(MatchesPattern("'12a' is not a valid integer value", "'*' is not a valid integer value"));
    EXPECT_TRUE(MatchesPattern("OtherTable: Field 'GROUP' not found", "*: Field '*' not found"));
    EXPECT_TRUE(MatchesPattern("Table does not exist.\nFile: x.dbf", "Table does not exist.*"));
    EXPECT_TRUE(MatchesPattern("", "*"));
    EXPECT_FALSE(MatchesPattern("Index file does not exist.", "Table does not exist.*"));
    EXPECT_FALSE(MatchesPattern("OtherTable: Field 'GROUP' not found!", "*: Field '*' not found"));
}

// --- the report's words ---

struct ReportCase {
    const char* what;
    ErrorKey key;
    FailureContext context;
    std::string explanation;
};

TEST(FailureExplanations, TheReportNamesTheFileWithItsPartAndField)
{
    const std::vector<GroupFile> group = {{FilePart::Image, "/d/image.001", "Текущий исправный Image-файл"},
                                          {FilePart::Backup, "/d/image.bak", "Исправный Image-файл (Backup)"},
                                          {FilePart::Result, "/d/image.001.new", ""}};
    const std::string greyed = "\nКнопка «Пуск!» этой группы останется серой: чтобы запустить её снова, закройте "
                               "программу кнопкой «Выход» и запустите её ещё раз.";
    const ReportCase cases[] = {
        {"a missing backup",
         {ErrorClass::InOut, kFileNotFound, "File not found"},
         {"/d/image.bak", group, true},
         "Файл не найден: копия IMAGE-файла «/d/image.bak». Проверьте имя в поле «Исправный Image-файл (Backup)» "
         "или выберите файл кнопкой с папкой." + greyed},
        {"the result in use, the button enabled again",
         {ErrorClass::InOut, kSharingViolation, "I/O error 32"},
         {"/d/image.001.new", group, false},
         "Файл занят: его держит другая программа, или результат совпал бы с входным файлом: результат "
         "«/d/image.001.new». Закройте другую программу (например, Тарвел) или выберите настоящий входной файл, "
         "не результат."},
        {"a file of no part, with a control byte in its name",
         {ErrorClass::InOut, kFileNotFound, "File not found"},
         {"/d/ot\x1b[2Jher", group, false},
         "Файл не найден: файл «/d/ot?[2Jher». Проверьте имя или выберите файл кнопкой с папкой."},
        {"an empty field",
         {ErrorClass::InOut, kInvalidHandle, "I/O error 6"},
         {"", {{FilePart::Image, "/d/image.001", "Текущий"}, {FilePart::Backup, "", "Копия"}}, true},
         "Не указан файл: пусто поле «Копия». Впишите имя файла в поле «Копия» или выберите его кнопкой с папкой: "
         "все поля группы с красной «*» нужны." + greyed},
        {"a message the table lacks",
         {ErrorClass::Database, 0, "Something new"},
         {},
         "Ошибка без объяснения в программе. Проверьте файлы группы и повторите; если ошибка повторится, "
         "сообщите о ней вместе с текстом выше."},
    };
    for (const ReportCase& c : cases) {
        EXPECT_EQ(FailureExplanation(c.key, c.context), c.explanation) << c.what;
    }
}

// --- the message tables of the README and the guides ---

std::string Html(std::string_view text, bool code)
{
    std::string out;
    bool inCode = false;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '`' && code) out += (inCode = !inCode) ? "<code>" : "</code>";
        else out += c;
    }
    return out;
}

std::string WithoutFieldMark(std::string_view remedy)
{
    std::string text(remedy);
    const size_t mark = text.find("{поле}");
    if (mark != std::string::npos) text.erase(mark, std::string_view("{поле}").size());
    return text;
}

// The README's table, Markdown.
std::string ReadmeTable()
{
    std::string table = "| Message | Meaning | What to do |\n|---|---|---|\n";
    for (const Explanation& e : Explanations())
        if (e.listed)
            table += "| " + std::string(e.shown) + " | " + std::string(e.meaningEn) + " | " +
                     std::string(e.remedyEn) + " |\n";
    return table;
}

// A guide's table, HTML: English or Russian.
std::string GuideTable(bool russian)
{
    std::string table = russian ? "<tr><th>Сообщение</th><th>Что это значит</th><th>Что делать</th></tr>\n"
                                : "<tr><th>Message</th><th>Meaning</th><th>What to do</th></tr>\n";
    for (const Explanation& e : Explanations()) {
        if (!e.listed) continue;
        table += "<tr><td>" + Html(e.shown, false) + "</td><td>" + Html(russian ? e.meaningRu : e.meaningEn, true) +
                 "</td><td>" + Html(russian ? WithoutFieldMark(e.remedyRu) : std::string(e.remedyEn), true) +
                 "</td></tr>\n";
    }
    return table;
}

// The text of a document from the line that begins the table to the line
// before the first one that is no part of it.
std::string TableIn(const std::string& document, const std::string& firstLine, const std::string& rowStart)
{
    const size_t start = document.find(firstLine);
    if (start == std::string::npos) return "(no table)";
    size_t end = start;
    while (end < document.size() && document.compare(end, rowStart.size(), rowStart) == 0)
        end = document.find('\n', end) + 1;
    return document.substr(start, end - start);
}

// With TARVEL_WRITE_MESSAGE_TABLES set in the environment, the test writes
// the tables into the documents instead:
//   TARVEL_WRITE_MESSAGE_TABLES=1 build/tests/cli_tests --gtest_filter='*MessageTables*'
TEST(FailureExplanations, TheMessageTablesOfTheReadmeAndTheGuidesAreTheTable)
{
#ifdef _WIN32
    GTEST_SKIP() << "the documents are read by the Linux build";
#endif
    struct Document {
        std::filesystem::path path;
        std::string firstLine;
        std::string rowStart;
        std::string table;
    };
    const Document documents[] = {
        {kSource / "README.md", "| Message | Meaning |", "|", ReadmeTable()},
        {kSource / "packaging/windows/guide.html.in", "<tr><th>Message</th>", "<tr>", GuideTable(false)},
        {kSource / "packaging/windows/guide-ru.html.in", "<tr><th>Сообщение</th>", "<tr>", GuideTable(true)},
    };
    const bool write = std::getenv("TARVEL_WRITE_MESSAGE_TABLES") != nullptr;
    for (const Document& d : documents) {
        std::string text = ReadText(d.path);
        const std::string table = TableIn(text, d.firstLine, d.rowStart);
        if (write && table != "(no table)") {
            text.replace(text.find(table), table.size(), d.table);
            std::ofstream(d.path, std::ios::binary) << text;
            continue;
        }
        EXPECT_EQ(table, d.table) << d.path;
    }
}

}  // namespace
}  // namespace tarvel
