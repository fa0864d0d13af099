// The check: what each repair would change, learned from the engines with an
// output that goes nowhere, and the STRUCT file it compares with.

#include "repairs/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "data/ansi_text.h"
#include "data/errors.h"
#include "repairs/rebuild_struct.h"
#include "temp_files.h"

namespace tarvel {
namespace {

using testing::Lines;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : "<folder>";
    return files;
}

CheckReport Check(const CheckRequest& request)
{
    int lines = 0;
    CheckReport report = CheckData(request, [&lines] { ++lines; });
    EXPECT_GT(lines, 0) << "the progress hook is called";
    return report;
}

// A line already marked by an earlier restore no longer matches its backup
// line and is left as it is; one with fewer than two ";" is left out. An
// empty UNO field is no lost UNO (all zeros), nor one of blanks only. A
// restored line gives back its UNO only when the backup's is another one,
// not all zeros.
TEST(Check, CountsTheBackupRepairsDecisionOnEveryLine)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, Lines({"3 ; 000000000000 ; Disk", "3 ; 000000000007 ; Disk", "4 ; 000000004711 ; Mouse ***",
                             "no semicolons", "4 ; 000000000000 ; New", "4 ;; Empty", "4 ;    ; Blank", "5 ; 000000000000 ; Cable"}));
    WriteBytes(dir / "backup", Lines({"3 ; 000000004711 ; Disk", "4 ; 000000004711 ; Mouse", "5 ;000000000000; Cable"}));
    const auto before = Snapshot(dir.Path());

    const CheckReport report = Check({image, dir / "backup"});

    ASSERT_FALSE(report.AnyFailed());
    const ImageFigures& image_ = *report.image.figures;
    EXPECT_EQ(image_.lines, 8);
    EXPECT_EQ(image_.itemLines, 7);
    EXPECT_EQ(image_.lostUno, 3);
    EXPECT_EQ(image_.uncut, 1);
    const BackupFigures& backup = *report.backup->figures;
    EXPECT_EQ(backup.restored, 3);
    EXPECT_EQ(backup.restoredLostUno, 2);
    EXPECT_EQ(backup.unosGivenBack, 2);
    EXPECT_EQ(backup.unchanged, 4);
    EXPECT_EQ(backup.leftOut, 1);
    EXPECT_EQ(report.plan.imageRepair->unosGivenBack, 2);
    EXPECT_EQ(report.plan.stillLost, 2) << "the new line and the cable";
    EXPECT_EQ(Snapshot(dir.Path()), before) << "no file changed or appeared";
}

// An empty IMAGE holds no item record: no IMAGE repair is checked on it.
TEST(Check, EmptyImageHasNoLinesAndNothingToChange)
{
    TempDir dir;
    WriteBytes(dir / "image", "");
    WriteBytes(dir / "backup", "");
    const CheckReport report = CheckData({dir / "image", dir / "backup"}, nullptr);
    ASSERT_FALSE(report.AnyFailed());
    EXPECT_EQ(report.image.figures->lines, 0);
    EXPECT_TRUE(report.plan.notImage);
    EXPECT_FALSE(report.backup);
    EXPECT_EQ(report.outline.figures->outline.lines, 0);
    EXPECT_EQ(report.outline.figures->outline.levels, 0);
    EXPECT_FALSE(report.mostChange);
}

// The table repair cannot cut a line with "№" whose UNO field is not 12
// characters between " ; " and " ;", nor one without " ; ".
TEST(Check, LinesTheTableRepairCannotCutCountAsUncut)
{
    TempDir dir;
    WriteBytes(dir / "image", Lines({"4 ; 0000000001 ; Disk \xB9" "1", "4 ; 000000000001 ; Disk \xB9" "2",
                                     "4 ; 0000000001 ; Disk", "4;000000000001;Disk \xB9" "3"}));
    const CheckReport report = CheckData({dir / "image"}, nullptr);
    EXPECT_EQ(report.image.figures->uncut, 2);
}

struct StructCase {
    const char* what;
    std::string structFile;
    int64_t firstLine;  // 0: equal
    std::optional<std::string> rebuiltLine, fileLine;
    int64_t changedLines;
};

// The image rebuilds to "A", "\tB", "\t\tC".
TEST(Check, ComparesTheStructFileLineByLine)
{
    const StructCase cases[] = {
        {"equal", Lines({"A", "\tB", "\t\tC"}), 0, std::nullopt, std::nullopt, 0},
        {"equal without a last line end", "A\r\n\tB\r\n\t\tC", 0, std::nullopt, std::nullopt, 0},
        {"one line differs", Lines({"A", "B", "\t\tC"}), 2, "\tB", "B", 1},
        {"the file is shorter", Lines({"A"}), 2, "\tB", std::nullopt, 2},
        {"the file is longer", Lines({"A", "\tB", "\t\tC", "D", "E"}), 4, std::nullopt, "D", 2},
        {"an empty file", "", 1, "A", std::nullopt, 3},
        {"a line left out: the lines after it only move", Lines({"A", "\t\tC"}), 2, "\tB", "\t\tC", 1},
        {"a line's level changes", Lines({"A", "\t\tB", "\t\tC"}), 2, "\tB", "\t\tB", 1},
        {"the same lines in another order", Lines({"\tB", "A", "\t\tC"}), 1, "A", "\tB", 1},
        {"a line repeated in the file: each copy beyond the first", Lines({"A", "\tB", "\tB", "\tB", "\t\tC"}), 3,
         "\t\tC", "\tB", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "image", Lines({"1 ; u ; A", "2 ; u ; B", "3 ; u ; C"}));
        WriteBytes(dir / "STRUCT.dat", c.structFile);
        const CheckReport report = CheckData({dir / "image"}, nullptr);
        ASSERT_FALSE(report.AnyFailed()) << report.outline.failure;
        const StructFigures& figures = *report.outline.figures;
        EXPECT_EQ(figures.outline.levels, 3);
        EXPECT_EQ(figures.structFile, dir / "STRUCT.dat");
        EXPECT_TRUE(figures.structFileFound);
        const OutlineDifference& without = figures.comparison->figures->without;
        EXPECT_EQ(without.firstLine, c.firstLine);
        EXPECT_EQ(without.rebuiltLine, c.rebuiltLine);
        EXPECT_EQ(without.fileLine, c.fileLine);
        EXPECT_EQ(without.changedLines, c.changedLines);
    }
}

// With the STRUCT file as the old STRUCT the rebuild takes its levels; the
// rebuild would change the lines where that outline differs from the file.
TEST(Check, RebuildWithTheStructFileDecidesWhatTheRebuildChanges)
{
    TempDir dir;
    WriteBytes(dir / "image", Lines({"1 ; u ; A", "1 ; u ; B", "4 ; u ; C"}));
    const std::string structFile = dir / "old outline";
    WriteBytes(structFile, Lines({"A", "B", "\tC"}));
    const CheckReport report = CheckData({dir / "image", std::nullopt, std::nullopt, "aModel", structFile}, nullptr);
    ASSERT_FALSE(report.AnyFailed());
    const StructComparison& comparison = *report.outline.figures->comparison->figures;
    EXPECT_FALSE(report.outline.figures->structFileFound);
    EXPECT_EQ(comparison.without.firstLine, 2);  // "\tB" from the types alone
    EXPECT_TRUE(comparison.with.figures->difference.Equal());
    EXPECT_EQ(comparison.with.figures->outline.levels, 2);
    EXPECT_FALSE(report.mostChange) << "the rebuild with the file changes nothing";
}

// A part that fails is reported in its place; the others still run.
TEST(Check, AFailedPartLeavesTheOthersReported)
{
    TempDir dir;
    WriteBytes(dir / "image", Lines({"1 ; 000000000000 ; A"}));
    WriteBytes(dir / "backup", Lines({"1 ; 000000000001 ; A"}));
    const CheckReport report =
        CheckData({dir / "image", dir / "backup", dir / "none.dbf", "aModel", dir / "missing"}, nullptr);
    EXPECT_TRUE(report.AnyFailed());
    EXPECT_EQ(report.table->failure.substr(0, 22), "Table does not exist.\n");
    EXPECT_EQ(report.backup->figures->restored, 1);
    EXPECT_EQ(report.outline.figures->outline.lines, 1);
    EXPECT_EQ(report.outline.figures->comparison->failure, "File not found.");
    ASSERT_TRUE(report.mostChange);
    EXPECT_EQ(report.mostChange->repair, Repair::RestoreBackup);
}

// The output that goes nowhere still refuses a result that is one of the
// run's inputs, as the repair would; nothing is written or emptied.
TEST(Check, AResultNamedAsAnInputIsRefusedAsTheRepairRefusesIt)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, Lines({"1 ; 000000000000 ; A"}));
    WriteBytes(image + ".new", Lines({"1 ; 000000000001 ; A"}));
    WriteBytes(dir / "struct.new", Lines({"A"}));
    const auto before = Snapshot(dir.Path());

    const CheckReport report = CheckData({image, image + ".new", std::nullopt, "aModel", dir / "struct.new"}, nullptr);

    EXPECT_EQ(report.backup->failure, "I/O error 32.");
    const auto& comparison = report.outline.figures->comparison;
    EXPECT_TRUE(comparison->figures->without.Equal()) << "compared without the old STRUCT";
    EXPECT_EQ(comparison->figures->with.failure,
              "The old STRUCT file is the output file itself: " + dir / "struct.new" + ".");
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// What no result may replace at a result's name (a folder, a link to a
// device) fails that part with the repair's own refusal; nothing changes.
TEST(Check, WhatNoResultMayReplaceAtItsNameFailsThePartAsTheRepairDoes)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, Lines({"1 ; 000000000000 ; A"}));
    WriteBytes(dir / "backup", Lines({"1 ; 000000000001 ; A"}));
    testing::MakeFolder(image + ".new");
#ifdef _WIN32
    testing::MakeFolder(dir / "struct.new");
#else
    ASSERT_EQ(::symlink("/dev/null", (dir / "struct.new").c_str()), 0);
#endif
    const auto before = Snapshot(dir.Path());

    const CheckReport report = CheckData({image, dir / "backup"}, nullptr);

    ASSERT_TRUE(report.backup);
    EXPECT_EQ(report.backup->failure, "File access denied.");
    EXPECT_EQ(report.outline.failure, "File access denied.");
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// The rebuild's own output named as the STRUCT file to compare with, there
// or not yet: the check fails that comparison with the rebuild's message.
TEST(Check, TheOutputAsTheStructFileFailsWithTheRebuildsMessage)
{
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "struct.new there" : "no struct.new");
        TempDir dir;
        const std::string image = dir / "image";
        WriteBytes(image, Lines({"1 ; 000000000000 ; A"}));
        if (there) WriteBytes(dir / "struct.new", Lines({"A"}));
        std::string rebuildMessage;
        try {
            RebuildStruct(image, dir / "struct.new", nullptr);
        } catch (const Exception& error) {
            rebuildMessage = error.Message() + ".";
        }
        ASSERT_FALSE(rebuildMessage.empty());
        const auto before = Snapshot(dir.Path());

        const CheckReport report = CheckData({image, std::nullopt, std::nullopt, "aModel", dir / "struct.new"}, nullptr);

        const auto& comparison = report.outline.figures->comparison;
        const std::string failure = comparison->Failed() ? comparison->failure : comparison->figures->with.failure;
        EXPECT_EQ(failure, rebuildMessage);
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
}

// No STRUCT file: the whole outline would be new. Ties go to the window's order.
TEST(Check, MostChangeNamesTheRepairThatChangesMostLines)
{
    TempDir dir;
    WriteBytes(dir / "image", Lines({"1 ; 000000000000 ; A", "2 ; 000000000000 ; B"}));
    WriteBytes(dir / "backup", Lines({"1 ; 000000000001 ; A"}));
    CheckReport report = CheckData({dir / "image", dir / "backup"}, nullptr);
    EXPECT_EQ(report.mostChange->repair, Repair::RebuildStruct);
    EXPECT_EQ(report.mostChange->lines, 2);

    WriteBytes(dir / "backup", Lines({"1 ; 000000000001 ; A", "2 ; 000000000002 ; B"}));
    report = CheckData({dir / "image", dir / "backup"}, nullptr);
    EXPECT_EQ(report.mostChange->repair, Repair::RestoreBackup);
}

TEST(Check, FindsTheStructFileBesideTheImage)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string found;
    } cases[] = {
        {"none", {"image.001", "structure.txt", "old.struct"}, ""},
        {"any letter case", {"Struct.001"}, "Struct.001"},
        {"without extension", {"STRUCT"}, "STRUCT"},
        {"the rebuild's own output is passed over", {"struct.new", "struct.old"}, "struct.old"},
        {"a result still being written is passed over", {"struct.new.partial-k3x9q2", "struct.old"}, "struct.old"},
        {"the first in name order", {"struct.old", "struct.001"}, "struct.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const auto& name : c.files) WriteBytes(dir / name, "");
        std::filesystem::create_directory(dir / "struct.dir");
        EXPECT_EQ(FindStructBeside(dir / "image.001"), c.found.empty() ? "" : dir / c.found);
    }
}

TEST(Check, FindsTheTableBesideTheImageOnlyWhenThereIsOne)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string found;
    } cases[] = {
        {"none", {"image.001", "other.dbf.bak", "other.mdx"}, ""},
        {"any letter case", {"OTHER.DBF", "OTHER.MDX"}, "OTHER.DBF"},
#ifndef _WIN32  // names differing in letter case alone are one file on Windows
        {"two in different letter cases", {"other.dbf", "Other.dbf"}, ""},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const auto& name : c.files) WriteBytes(dir / name, "");
        EXPECT_EQ(FindTableBeside(dir / "image.001"), c.found.empty() ? "" : dir / c.found);
    }
    TempDir dir;
    std::filesystem::create_directory(dir / "other.dbf");
    EXPECT_EQ(FindTableBeside(dir / "image.001"), "") << "a folder is no table";
}

// What does not look like an IMAGE file: no item line, or NUL bytes within
// its first 64 KiB (what follows them does not count).
TEST(Check, TellsAFileThatDoesNotLookLikeAnImage)
{
    std::string items;
    while (items.size() < 64 * 1024) items += "1 ; 000000000001 ; Item\r\n";
    const struct Case {
        const char* what;
        std::string bytes;
        bool notImage;
    } cases[] = {
        {"item lines", items, false},
        {"no item line", Lines({"1 ; no second", "text"}), true},
        {"a NUL byte at the start", std::string("1 ; 000000000001 ; ") + '\0' + "Item\r\n", true},
        {"a NUL byte just inside the first 64 KiB", items.substr(0, 64 * 1024 - 1) + '\0' + items, true},
        {"a NUL byte after the first 64 KiB", items + '\0', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "image", c.bytes);
        const CheckReport report = CheckData({dir / "image"}, nullptr);
        EXPECT_EQ(report.plan.notImage, c.notImage);
        EXPECT_EQ(report.plan.rebuildStruct, !c.notImage) << "no step for what is no IMAGE file";
    }
}

// With no backup given, the files beside the IMAGE named "image.*" that
// hold at least half of its item texts are checked as backups, one pass
// each; the plan offers the one that gives back most UNOs.
TEST(Check, OffersTheBestBackupBesideTheImage)
{
    const std::string image = Lines({"1 ; 000000000000 ; A", "2 ; 000000000000 ; B", "2 ; 000000000000 ; C",
                                     "2 ; 000000000000 ; D"});
    const std::string all = Lines({"1 ; 000000000001 ; A", "2 ; 000000000002 ; B", "2 ; 000000000003 ; C",
                                   "2 ; 000000000004 ; D"});
    const std::string two = Lines({"1 ; 000000000001 ; A", "2 ; 000000000002 ; B", "2 ; 000000000000 ; X"});
    const std::string one = Lines({"1 ; 000000000001 ; A", "1 ; 000000000002 ; B"});  // B as another type
    const struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string offered;  // empty: none
        int64_t unos;
        int backupPasses;
    } cases[] = {
        {"a backup as the field shows it", {{"image.bak", all}}, "image.bak", 4, 1},
        {"any letter case, any other image.* name", {{"IMAGE.BA1", two}, {"Image.002", all}}, "Image.002", 4, 2},
        {"half of the item texts is enough", {{"image.old", two}}, "image.old", 2, 1},
        {"less than half is no copy of it", {{"image.old", one}}, "", 0, 0},
        {"as many: the field's filter first, then name order", {{"image.002", all}, {"image.bak", all}},
         "image.bak", 4, 2},
        {"its own result is passed over", {{"image.001.new", all}}, "", 0, 0},
        {"other names are passed over", {{"backup.001", all}, {"image", all}}, "", 0, 0},
        {"NUL bytes near its start", {{"image.bin", all + std::string(1, '\0')}}, "", 0, 0},
        {"no UNO given back", {{"image.bak", image}}, "", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "image.001", image);
        for (const auto& [name, bytes] : c.files) WriteBytes(dir / name, bytes);
        int backupPasses = 0;
        CheckRequest request{dir / "image.001"};
        CheckReport report = CheckData(request, nullptr, [&](CheckPass pass) {
            if (pass == CheckPass::Backup) ++backupPasses;
        });
        EXPECT_EQ(backupPasses, c.backupPasses);
        EXPECT_EQ(report.plan.offeredBackup.value_or(""), c.offered.empty() ? "" : dir / c.offered);
        EXPECT_EQ(report.plan.offeredUnosGivenBack, c.unos);
        EXPECT_FALSE(report.plan.imageRepair) << "an offer is no step until it is taken";
        if (c.offered.empty()) continue;

        TakeBackupBeside(request, report);
        EXPECT_EQ(request.backup, dir / c.offered);
        EXPECT_FALSE(report.plan.offeredBackup);
        ASSERT_TRUE(report.plan.imageRepair);
        EXPECT_EQ(report.plan.imageRepair->repair, Repair::RestoreBackup);
        EXPECT_EQ(report.plan.imageRepair->unosGivenBack, c.unos);
        EXPECT_EQ(report.plan.stillLost, 4 - c.unos);
    }
    TempDir dir;
    WriteBytes(dir / "image.001", image);
    WriteBytes(dir / "image.bak", all);
    WriteBytes(dir / "given", Lines({"1 ; 000000000000 ; A"}));
    EXPECT_FALSE(CheckData({dir / "image.001", dir / "given"}, nullptr).backupBeside) << "a backup given is the one";
}

TEST(AnsiToUtf8, DecodesWindows1251)
{
    EXPECT_EQ(AnsiToUtf8("A \xB9" "1 \xCC\xEE\xED\xE8\xF2\xEE\xF0"), "A №1 Монитор");
    EXPECT_EQ(AnsiToUtf8("\x98"), "\xEF\xBF\xBD") << "undefined in Windows-1251";
}

// What a person typed, back to the bytes of the files: every character of the
// code page as its byte, anything else as '?'.
TEST(Utf8ToAnsi, EncodesEveryCharacterOfTheCodePage)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98) everyByte += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(everyByte)), everyByte);

    const std::pair<std::string, std::string> cases[] = {
        {"Модель №17 Ёё", "\xCC\xEE\xE4\xE5\xEB\xFC \xB9" "17 \xA8\xB8"},
        {"\xE2\x82\xAC", "\x88"},                      // the euro sign
        {"\xC4\x80 \xF0\x9F\x98\x80", "? ?"},             // letters the code page lacks
        {"\xEF\xBF\xBD", "?"},                          // the replacement of the undefined byte
        {"\xD0 \xC0\xAF \xED\xA0\x80", "? ?? ???"},     // broken, overlong, a surrogate
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(Utf8ToAnsi(text), bytes) << text;
}

}  // namespace
}  // namespace tarvel
