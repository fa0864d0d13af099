// Rebuild the STRUCT file: levels from record types and from an old outline,
// the names cut from IMAGE lines, and the refusals that keep inputs intact.

#include "repairs/rebuild_struct.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "data/errors.h"
#include "linefile_support.h"

namespace tarvel {
namespace {

using testing::Lines;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

struct StructCase {
    const char* what;
    std::string image;
    std::optional<std::string> oldStruct;  // none: no old outline in use
    std::string expected;
};

// Test listings name a case by its description, not by its bytes.
void PrintTo(const StructCase& c, std::ostream* out) { *out << c.what; }

class RebuildStructCases : public ::testing::TestWithParam<StructCase> {};

TEST_P(RebuildStructCases, WritesExpectedOutline)
{
    const StructCase& c = GetParam();
    TempDir dir;
    const std::string image = dir / "image.001";
    const std::string oldStruct = dir / "struct.old";
    WriteBytes(image, c.image);
    if (c.oldStruct) WriteBytes(oldStruct, *c.oldStruct);

    RebuildStruct(image, c.oldStruct ? oldStruct : " ", nullptr);

    EXPECT_EQ(ReadBytes(dir / "struct.new"), c.expected);
    EXPECT_EQ(ReadBytes(image), c.image);
    if (c.oldStruct) {
        EXPECT_EQ(ReadBytes(oldStruct), *c.oldStruct);
    }
}

const std::string kLongName(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Outlines, RebuildStructCases,
    ::testing::Values(
        StructCase{"WorkedLevels",
                   Lines({"1 ; u ; A", "2 ; u ; B", "3 ; u ; C", "3 ; u ; D", "4 ; u ; E", "2 ; u ; F",
                          "1 ; u ; G", "1 ; u ; H", "2 ; u ; I"}),
                   std::nullopt,
                   Lines({"A", "\tB", "\t\tC", "\t\tD", "\t\t\tE", "\tF", "G", "\tH", "\t\tI"})},
        // The old outline puts D at level 1, which resets the offset for E and F.
        StructCase{"WorkedOldFile",
                   Lines({"1 ; u ; A", "2 ; u ; B", "3 ; u ; C", "3 ; u ; D", "3 ; u ; E", "2 ; u ; F"}),
                   Lines({"X", "\tD"}), Lines({"A", "\tB", "\t\tC", "\tD", "\tE", "F"})},
        StructCase{"ConsecutiveTypeOneNestDeeper",
                   Lines({"1 ; u ; A", "1 ; u ; B", "1 ; u ; C", "2 ; u ; D"}), std::nullopt,
                   Lines({"A", "\tB", "\t\tC", "\t\t\tD"})},
        // Level 0 first; offset -2 then gives type 2 level -1 (no tab), which caps type 3 at 0.
        StructCase{"FileStartingWithTypeThree", Lines({"3 ; u ; A", "3 ; u ; B", "2 ; u ; C", "3 ; u ; D"}),
                   std::nullopt, Lines({"A", "B", "C", "D"})},
        StructCase{"RiseOfAtMostOneLevel", Lines({"1 ; u ; A", "4 ; u ; B", "2 ; u ; C", "3 ; u ; D"}),
                   std::nullopt, Lines({"A", "\tB", "C", "D"})},
        // Found by substring: "PC" in "\t\tPC-2" gives level 2 over the computed 0.
        StructCase{"OldLineFoundBySubstring", Lines({"1 ; u ; Top", "2 ; u ; Mid", "1 ; u ; PC"}),
                   Lines({"\t\tPC-2"}), Lines({"Top", "\tMid", "\t\tPC"})},
        StructCase{"OldLevelStillRisesByAtMostOne", Lines({"1 ; u ; Top", "2 ; u ; Deep"}),
                   Lines({"\t\t\t\tDeep"}), Lines({"Top", "\tDeep"})},
        StructCase{"FirstOldLineContainingTheNameWins", Lines({"1 ; u ; A", "2 ; u ; B"}),
                   "\tBB\r\nB", Lines({"A", "\tB"})},
        StructCase{"LastOldLineCanBeFound", Lines({"1 ; u ; A", "2 ; u ; B", "3 ; u ; C"}), "X\r\nC",
                   Lines({"A", "\tB", "C"})},
        StructCase{"EmptyNameIsNeverFound", Lines({"1 ; u ; A", "2 ; u ;  \t"}), Lines({"\t\t\tanything"}),
                   Lines({"A", "\t"})},
        StructCase{"OldFileWithoutAnyName", Lines({"1 ; u ; A", "2 ; u ; B"}), Lines({"none", "\tof them"}),
                   Lines({"A", "\tB"})},
        StructCase{"NameKeepsFurtherSemicolonsAndIsTrimmed", Lines({"1;x;a;b", "2 ; u ;\t Disk C: ; 2 \t"}),
                   std::nullopt, Lines({"a;b", "\tDisk C: ; 2"})},
        StructCase{"LongNameIsKeptWhole", Lines({"1 ; u ; " + kLongName}), std::nullopt,
                   Lines({kLongName})},
        // Lines without two ";" change nothing: B still follows a type 1 record.
        StructCase{"LinesWithoutTwoSemicolonsAreInvisible",
                   Lines({"1 ; u ; A", "junk", "2 ; only one", "", "1 ; u ; B"}), std::nullopt,
                   Lines({"A", "\tB"})},
        StructCase{"TypeTextIsTrimmedAndAnyIntegerCounts", Lines({"\t 1 ; u ; A", "$2;u;B", " 77 ; u ; C"}),
                   std::nullopt, Lines({"A", "\tB", "\t\tC"})},
        StructCase{"EmptyImageFile", "", std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RebuildStruct, NonIntegerTypeTextEndsTheRunWithItsTrimmedText)
{
    struct {
        std::string line;
        std::string message;
    } const cases[] = {
        {"  abc\t; u ; A", "'abc' is not a valid integer value"},
        {" ; u ; A", "'' is not a valid integer value"},
        {"4 2 ; u ; A", "'4 2' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        const std::string image = dir / "image";
        WriteBytes(image, Lines({"1 ; u ; First", c.line, "2 ; u ; Never"}));
        try {
            RebuildStruct(image, "", nullptr);
            FAIL() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

// Naming struct.new beside the IMAGE file as the old outline is refused before
// any file is created or emptied, for every spelling of that file.
TEST(RebuildStruct, RefusesTheOutputAsOldFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    const std::string image = dir / "sub/image";
    const std::string outline = Lines({"A", "\tB"});
    WriteBytes(image, Lines({"1 ; u ; A", "2 ; u ; B"}));
    WriteBytes(dir / "sub/struct.new", outline);
    for (const std::string& oldName :
         {dir / "sub/struct.new", dir / "sub/./struct.new", dir / "sub/../sub//struct.new"}) {
        SCOPED_TRACE(oldName);
        try {
            RebuildStruct(image, oldName, nullptr);
            FAIL() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.ErrorCode(), 32);
            EXPECT_EQ(error.Message(), "The old STRUCT file is the output file itself: " + oldName);
        }
        EXPECT_EQ(ReadBytes(dir / "sub/struct.new"), outline);
    }
}

// With no struct.new yet the same name is refused all the same, and nothing is created.
TEST(RebuildStruct, RefusesTheOutputNameBeforeItExists)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, Lines({"1 ; u ; A"}));
    EXPECT_THROW(RebuildStruct(image, dir / "struct.new", nullptr), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(dir / "struct.new"));
}

TEST(RebuildStruct, OutputLandsBesideTheImageFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "data");
    WriteBytes(dir / "data/image", Lines({"1 ; u ; A"}));
    EXPECT_EQ(StructOutputName(dir / "data/image"), dir / "data/struct.new");
    RebuildStruct(dir / "data/image", "", nullptr);
    EXPECT_EQ(ReadBytes(dir / "data/struct.new"), Lines({"A"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "struct.new"));
}

TEST(RebuildStruct, CallsTheHookAfterEveryInputLine)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, Lines({"1 ; u ; A", "junk", "2 ; u ; B"}));
    int calls = 0;
    RebuildStruct(image, "", [&] { ++calls; });
    EXPECT_EQ(calls, 3);
}

// The old file is opened after the output is started: a missing one fails,
// and the earlier output and the inputs stay as they were.
TEST(RebuildStruct, MissingOldFileFailsAndKeepsTheEarlierOutput)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, Lines({"1 ; u ; A"}));
    WriteBytes(dir / "struct.new", "earlier outline");
    try {
        RebuildStruct(image, dir / "missing", nullptr);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 2);
    }
    EXPECT_EQ(ReadBytes(dir / "struct.new"), "earlier outline");
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.Path()).empty());
    EXPECT_EQ(ReadBytes(image), Lines({"1 ; u ; A"}));
}

}  // namespace
}  // namespace tarvel
