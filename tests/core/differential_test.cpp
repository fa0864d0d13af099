// The indexed repairs against the step-by-step ones on seeded random inputs
// full of awkward lines: the same output bytes, the same error (class and
// message), the same partial output after a failure, the same hook calls.
// TARVEL_DIFF_CASES sets the number of cases per repair (default 300);
// TARVEL_DIFF_SEED the first seed.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/errors.h"
#include "data/syscalls.h"
#include "linefile_support.h"
#include "reference_engines.h"
#include "repairs/rebuild_struct.h"
#include "repairs/restore_backup.h"
#include "repairs/restore_table.h"
#include "data/table.h"

namespace tarvel {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

int CaseCount()
{
    const char* text = std::getenv("TARVEL_DIFF_CASES");
    return text ? std::atoi(text) : 300;
}

unsigned FirstSeed()
{
    const char* text = std::getenv("TARVEL_DIFF_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 1;
}

// Reads of one named file fail (an I/O failure) from a byte position on, so that a
// file reads the same however often it is read from its start.
class BadRegion : public sys::Calls {
public:
    BadRegion(std::string path, sys::Offset from) : path_(std::move(path)), from_(from)
    {
        previous_ = sys::ReplaceSystemCalls(this);
    }
    ~BadRegion() override { sys::ReplaceSystemCalls(previous_); }
    BadRegion(const BadRegion&) = delete;
    BadRegion& operator=(const BadRegion&) = delete;

    sys::Handle Open(const char* path, sys::OpenMode mode) override
    {
        const sys::Handle fd = Calls::Open(path, mode);
        if (fd != sys::kNoHandle && path_ == path) position_[fd] = 0;
        return fd;
    }
    sys::ByteCount Read(sys::Handle fd, void* buffer, size_t count) override
    {
        const auto watched = position_.find(fd);
        if (watched == position_.end()) return Calls::Read(fd, buffer, count);
        if (watched->second >= from_) {
            sys::SetLastFailure(testing::kIoFailure);
            return -1;
        }
        count = std::min(count, static_cast<size_t>(from_ - watched->second));
        const sys::ByteCount n = Calls::Read(fd, buffer, count);
        if (n > 0) watched->second += n;
        return n;
    }
    sys::Offset Seek(sys::Handle fd, sys::Offset offset, sys::SeekFrom from) override
    {
        const sys::Offset result = Calls::Seek(fd, offset, from);
        if (const auto watched = position_.find(fd); watched != position_.end() && result >= 0) watched->second = result;
        return result;
    }
    int Close(sys::Handle fd) override
    {
        position_.erase(fd);
        return Calls::Close(fd);
    }

private:
    std::string path_;
    sys::Offset from_;
    std::map<sys::Handle, sys::Offset> position_;
    sys::Calls* previous_ = nullptr;
};

// What a run leaves: the output file (or none), the error, the hook calls.
struct Outcome {
    bool outputExists = false;
    std::string output;
    std::string error;
    int hookCalls = 0;
    std::string log;  // what else the hooks saw
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "{output " << (o.outputExists ? std::to_string(o.output.size()) + " bytes" : "none")
               << ", error '" << o.error << "', hooks " << o.hookCalls << ", log '" << o.log << "'}";
}

Outcome Run(const std::function<void(const LineHook&, std::string& log)>& repair, const std::string& outputName)
{
    std::filesystem::remove(outputName);
    Outcome outcome;
    try {
        repair([&] { ++outcome.hookCalls; }, outcome.log);
    } catch (const Exception& error) {
        outcome.error = std::string(typeid(error).name()) + ": " + error.Message();
    }
    outcome.outputExists = std::filesystem::exists(outputName);
    if (outcome.outputExists) outcome.output = ReadBytes(outputName);
    return outcome;
}

// Random IMAGE-like bytes with the awkward cases: keys "1 ;" and "10 ;",
// lines without ";", names holding ";", recurring tails, stray CR, LF and
// Ctrl+Z, long lines, Cyrillic in Windows-1251 and in CP866, type texts that
// are no integers.
class Lines {
public:
    explicit Lines(unsigned seed) : random_(seed) {}

    size_t Below(size_t n) { return static_cast<size_t>(random_() % n); }
    bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }

    std::string Name()
    {
        static const std::vector<std::string> words = {
            "\xCC\xEE\xED\xE8\xF2\xEE\xF0",  // Монитор (1251)
            "\x8C\xAE\xAD\xA8\xE2\xAE\xE0",  // Монитор (866)
            "\xCF\xF0\xE8\xED\xF2\xE5\xF0",  // Принтер (1251)
            "PC", "PC-2", "HP", "a;b", ";", " ", "\t", "x", "Samsung 710N"};
        std::string name;
        const size_t count = Below(4);
        for (size_t i = 0; i < count; ++i) name += (i ? " " : "") + words[Below(words.size())];
        if (Chance(40)) name += " \xB9" + std::to_string(Below(30));
        if (Chance(3)) name += std::string(200 + Below(200), 'L');
        if (!pool_.empty() && Chance(30)) return pool_[Below(pool_.size())];
        pool_.push_back(name);
        return name;
    }

    std::string Type()
    {
        static const std::vector<std::string> types = {"1", "2", "3", "4", "10", " 3 ", "1 ", "0", "-1", "$2",
                                                       "x", "", "12345678901"};
        return types[Below(Chance(97) ? 9 : types.size())];
    }

    std::string Uno()
    {
        std::string uno;
        const size_t width = Chance(90) ? 12 : Below(15);
        for (size_t i = 0; i < width; ++i) uno += static_cast<char>('0' + Below(10));
        return uno;
    }

    std::string ImageLine()
    {
        if (Chance(4)) return "no separator " + Name();
        if (Chance(4)) return Type() + " ; only one";
        if (Chance(3)) return "";
        const char* separator = Chance(85) ? " ; " : (Chance(50) ? ";" : " ;");
        return Type() + separator + Uno() + separator + Name();
    }

    std::string LineEnd()
    {
        if (Chance(90)) return "\r\n";
        static const std::vector<std::string> ends = {"\r", "\n", "\r\r\n", "\n\r"};
        return ends[Below(ends.size())];
    }

    std::string File(const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const auto& line : lines) bytes += line + LineEnd();
        if (Chance(5)) bytes.insert(Below(bytes.size() + 1), 1, '\x1A');
        if (Chance(10) && !bytes.empty()) bytes.resize(bytes.size() - 1);
        return bytes;
    }

    // A backup: some of the image's lines with another UNO or type, others anew.
    std::vector<std::string> BackupOf(const std::vector<std::string>& image)
    {
        std::vector<std::string> backup;
        const size_t count = Below(40);
        for (size_t i = 0; i < count; ++i) {
            if (!image.empty() && Chance(60)) {
                std::string line = image[Below(image.size())];
                const size_t p = line.find(';');
                if (p != std::string::npos && Chance(70)) line = (Chance(80) ? line.substr(0, p + 1) : Type() + " ;") + " " + Uno() + " " + line.substr(line.find(';', p + 1) == std::string::npos ? p : line.find(';', p + 1));
                backup.push_back(line);
            } else {
                backup.push_back(ImageLine());
            }
        }
        return backup;
    }

    // An old outline: tabs and names, pieces of names, other lines.
    std::vector<std::string> OutlineOf(const std::vector<std::string>& image)
    {
        std::vector<std::string> outline;
        const size_t count = Below(40);
        for (size_t i = 0; i < count; ++i) {
            std::string name = Name();
            if (!image.empty() && Chance(50)) {
                const std::string& line = image[Below(image.size())];
                const size_t q = line.rfind(';');
                if (q != std::string::npos) name = line.substr(std::min(line.size(), q + 1 + Below(3)));
            }
            if (Chance(20) && !name.empty()) name = name.substr(Below(name.size()));
            outline.push_back(std::string(Below(5), '\t') + name);
        }
        return outline;
    }

    std::vector<std::string> Image()
    {
        std::vector<std::string> lines(Below(30));
        for (auto& line : lines) line = ImageLine();
        return lines;
    }

private:
    std::mt19937 random_;
    std::vector<std::string> pool_;
};

// Which file, if any, turns unreadable from some byte on.
struct Failure {
    std::string path;
    sys::Offset from = 0;
};

Failure ChooseFailure(Lines& lines, const std::string& image, const std::string& second)
{
    if (!lines.Chance(25)) return {};
    const std::string& path = lines.Chance(70) ? second : image;
    return {path, static_cast<sys::Offset>(lines.Below(ReadBytes(path).size() + 2))};
}

using Repair = std::function<void(const LineHook&, std::string& log)>;

Outcome RunWith(const Failure& failure, const Repair& repair, const std::string& output)
{
    if (failure.path.empty()) return Run(repair, output);
    BadRegion bad(failure.path, failure.from);
    return Run(repair, output);
}

TEST(Differential, RestoreFromBackupMatchesTheStepByStepRepair)
{
    TempDir dir;
    const std::string image = dir / "image";
    const std::string backup = dir / "backup";
    const unsigned first = FirstSeed();
    int failed = 0;
    for (unsigned seed = first; seed < first + static_cast<unsigned>(CaseCount()); ++seed) {
        Lines lines(seed);
        const std::vector<std::string> imageLines = lines.Image();
        WriteBytes(image, lines.File(imageLines));
        WriteBytes(backup, lines.File(lines.BackupOf(imageLines)));
        const Failure failure = ChooseFailure(lines, image, backup);
        const Outcome expected = RunWith(failure, [&](const LineHook& hook, std::string&) { reference::RestoreFromBackup(image, backup, hook); }, image + ".new");
        const Outcome actual = RunWith(failure, [&](const LineHook& hook, std::string&) { RestoreFromBackup(image, backup, hook); }, image + ".new");
        failed += !expected.error.empty();
        ASSERT_EQ(actual, expected) << "seed " << seed;
    }
    if (CaseCount() >= 100) {
        EXPECT_GT(failed, 0);  // the failure paths were met
    }
}

TEST(Differential, RebuildStructMatchesTheStepByStepRepair)
{
    TempDir dir;
    const std::string image = dir / "image";
    const std::string oldStruct = dir / "struct.old";
    const unsigned first = FirstSeed();
    int failed = 0;
    for (unsigned seed = first; seed < first + static_cast<unsigned>(CaseCount()); ++seed) {
        Lines lines(seed);
        const std::vector<std::string> imageLines = lines.Image();
        WriteBytes(image, lines.File(imageLines));
        WriteBytes(oldStruct, lines.File(lines.OutlineOf(imageLines)));
        const std::string oldName = lines.Chance(85) ? oldStruct : (lines.Chance(50) ? " " : "");
        const Failure failure = ChooseFailure(lines, image, oldStruct);
        const std::string output = dir / "struct.new";
        const Outcome expected = RunWith(failure, [&](const LineHook& hook, std::string&) { reference::RebuildStruct(image, oldName, hook); }, output);
        const Outcome actual = RunWith(failure, [&](const LineHook& hook, std::string&) { RebuildStruct(image, oldName, hook); }, output);
        failed += !expected.error.empty();
        ASSERT_EQ(actual, expected) << "seed " << seed;
    }
    if (CaseCount() >= 100) {
        EXPECT_GT(failed, 0);
    }
}

// Outlines of the inventory's own shape, larger than the random cases: items
// whose makes and numbers recur in many lines (every 4-byte piece of a name
// lies in hundreds of places, as at millions of lines), rooms and
// departments of 4 to 7 bytes, and short everyday names ("ПК", "ТВ", "АТС")
// that the old outline lacks.
TEST(Differential, RebuildStructMatchesOnInventoryShapedOutlines)
{
    struct Shape {
        const char* what;
        int lines;
        int shortEvery;  // every n-th item gets a short name absent from the outline (0: none)
    };
    TempDir dir;
    const std::string image = dir / "image";
    const std::string oldStruct = dir / "struct.old";
    const std::string output = dir / "struct.new";
    const std::vector<std::string> shortNames = {"\xCF\xCA", "\xD2\xC2", "\xC0\xD2\xD1"};
    for (const Shape& shape : {Shape{"recurring makes and numbers", 3000, 0}, Shape{"short absent names", 3000, 7}}) {
        std::mt19937 random(77);
        std::string imageBytes;
        std::string outlineBytes;
        for (int i = 0; i < shape.lines; ++i) {
            const int type = i % 40 == 0 ? 1 : i % 9 == 0 ? 2 : 3 + static_cast<int>(random() % 2);
            std::string name = type == 1   ? "\xD6\xE5\xF5 " + std::to_string(random() % 30)      // Цех N
                               : type == 2 ? "\xC7\xE0\xEB " + std::to_string(100 + random() % 40)  // Зал NNN
                                           : "Monitor Samsung A" + std::to_string(random() % 20) + " \xB9" +
                                                 std::to_string(1000 + random() % 900);
            const bool absent = shape.shortEvery && i % shape.shortEvery == 0;
            if (absent) name = shortNames[random() % shortNames.size()];
            imageBytes += std::to_string(type) + " ; 0000000" + std::to_string(10000 + i) + " ; " + name + "\r\n";
            if (!absent && random() % 10 != 0) outlineBytes += std::string(random() % 4, '\t') + name + "\r\n";
        }
        WriteBytes(image, imageBytes);
        WriteBytes(oldStruct, outlineBytes);
        const Outcome expected = RunWith({}, [&](const LineHook& hook, std::string&) { reference::RebuildStruct(image, oldStruct, hook); }, output);
        const Outcome actual = RunWith({}, [&](const LineHook& hook, std::string&) { RebuildStruct(image, oldStruct, hook); }, output);
        EXPECT_TRUE(expected.error.empty()) << shape.what << ": " << expected.error;
        EXPECT_EQ(actual, expected) << shape.what;
    }
}

// The UNOs and texts a fixture table holds, to build lines that find them.
struct TableValues {
    std::vector<std::string> unos = {"000000000000"};
    std::vector<std::string> texts = {"1"};
    std::vector<std::string> names = {"aModel"};
};

TableValues ValuesOf(const std::string& path)
{
    TableValues values;
    try {
        TTable table;
        table.SetTableName(path);
        table.Open();
        for (table.First(); !table.Eof(); table.Next()) {
            values.unos.push_back(table.FieldByName("UNO").AsString());
            values.names.push_back(table.FieldByName("NAME").AsString());
            values.texts.push_back(table.FieldByName("TEXT").AsString());
        }
    } catch (const Exception&) {
        // An unusual table: what was read so far serves.
    }
    return values;
}

std::string TableLine(Lines& lines, const TableValues& values)
{
    if (lines.Chance(5)) return "no separator \xB9" + values.texts[lines.Below(values.texts.size())];
    std::string uno = values.unos[lines.Below(values.unos.size())];
    if (lines.Chance(80)) uno.resize(12, ' ');  // the usual width, as the IMAGE file pads it
    else if (lines.Chance(50)) uno = lines.Uno();
    std::string line = lines.Type() + " ; " + uno + (lines.Chance(95) ? " ; " : " ;x") + lines.Name();
    if (lines.Chance(80)) line += " \xB9" + std::string(lines.Chance(20) ? " " : "") + values.texts[lines.Below(values.texts.size())];
    return line;
}

TEST(Differential, RestoreFromTableMatchesTheStepByStepRepair)
{
    const std::string fixtures = std::string(TARVEL_FIXTURES_DIR) + "/dbf/";
    const std::vector<std::string> tables = {"basic/other.dbf", "many_groups/other.dbf", "cp866/other.dbf",
                                             "cp1251/other.dbf", "deleted/other.dbf", "lower_names/other.dbf",
                                             "no_group/other.dbf", "expr_tag/other.dbf", "empty/other.dbf",
                                             "level7/other.dbf", "desc_tag/other.dbf", "truncated_dbf/other.dbf",
                                             "wide_field/other.dbf"};
    std::vector<TableValues> values;
    for (const auto& table : tables) values.push_back(ValuesOf(fixtures + table));
    TempDir dir;
    const std::string image = dir / "image";
    const unsigned first = FirstSeed();
    int fixed = 0;
    for (unsigned seed = first; seed < first + static_cast<unsigned>(CaseCount()); ++seed) {
        Lines lines(seed);
        const size_t which = lines.Below(tables.size());
        std::vector<std::string> imageLines(lines.Below(30));
        for (auto& line : imageLines) line = TableLine(lines, values[which]);
        WriteBytes(image, lines.File(imageLines));
        const std::string attribute = values[which].names[lines.Below(values[which].names.size())];
        const Failure failure = lines.Chance(10) ? ChooseFailure(lines, image, image) : Failure{};
        auto repair = [&](auto engine) {
            return [&, engine](const LineHook& hook, std::string& log) {
                TTable table;
                table.SetTableName(fixtures + tables[which]);
                table.Open();
                TableRunHooks hooks{[&](int count) { log += "fixed " + std::to_string(count) + ";"; },
                                    [&](const std::string& line) { hook(); log += line.substr(0, 20) + ";"; }};
                log += "count " + std::to_string(engine(table, image, attribute, hooks));
            };
        };
        const Outcome expected = RunWith(failure, repair(reference::RestoreFromTable), image + ".new");
        const Outcome actual = RunWith(failure, repair(RestoreFromTable), image + ".new");
        fixed += expected.log.find("fixed") != std::string::npos;
        ASSERT_EQ(actual, expected) << "seed " << seed << " table " << tables[which] << " attribute " << attribute;
    }
    if (CaseCount() >= 100) {
        EXPECT_GT(fixed, 0);
    }
}

}  // namespace
}  // namespace tarvel
