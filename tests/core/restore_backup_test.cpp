// Restore from a backup IMAGE: which lines are replaced, kept or left out,
// the order of the files, and what a failure in the middle of a run leaves.

#include "repairs/restore_backup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "data/errors.h"
#include "data/linefile.h"
#include "data/syscalls.h"
#include "linefile_support.h"

namespace tarvel {
namespace {

using testing::Lines;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// "Монитор №" in Windows-1251.
const std::string kMonitor = "\xCC\xEE\xED\xE8\xF2\xEE\xF0 \xB9";

struct RestoreCase {
    const char* what;
    std::string image;
    std::string backup;
    std::string expected;
};

// Test listings name a case by its description, not by its bytes.
void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.what; }

class RestoreBackupCases : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreBackupCases, WritesExpectedOutput)
{
    const RestoreCase& c = GetParam();
    TempDir dir;
    const std::string image = dir / "image.001";
    const std::string backup = dir / "backup.001";
    WriteBytes(image, c.image);
    WriteBytes(backup, c.backup);

    RestoreFromBackup(image, backup, nullptr);

    EXPECT_EQ(ReadBytes(image + ".new"), c.expected);
    EXPECT_EQ(ReadBytes(image), c.image);
    EXPECT_EQ(ReadBytes(backup), c.backup);
}

const std::string kLong(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Lines, RestoreBackupCases,
    ::testing::Values(
        RestoreCase{"EmptyInput", "", Lines({"1 ; 000000000001 ; A"}), ""},
        RestoreCase{"EmptyBackup", Lines({"1 ; 000000000000 ; A", "2 ; 000000000000 ; B"}), "",
                    Lines({"1 ; 000000000000 ; A", "2 ; 000000000000 ; B"})},
        RestoreCase{"WorkedMonitorExample", Lines({"3 ; 000000000000 ; " + kMonitor + "17"}),
                    Lines({"3 ; 000000004711 ; " + kMonitor + "17"}),
                    Lines({"3 ; 000000004711 ; " + kMonitor + "17 ***"})},
        // "10 ;" does not start with the key "1 ;"; the later "1 ;" line does.
        RestoreCase{"KeyIncludesItsSemicolon", Lines({"1 ; 000000000000 ; Disk"}),
                    Lines({"10 ; 000000000001 ; Disk", "1 ; 000000000002 ; Disk"}),
                    Lines({"1 ; 000000000002 ; Disk ***"})},
        RestoreCase{"KeyMustStartTheBackupLine", Lines({"1 ; 000000000000 ; Disk"}),
                    Lines({"21 ; 000000000001 ; Disk"}), Lines({"1 ; 000000000000 ; Disk"})},
        // The tail "; X" first occurs at 10 here, a second time further on: no match.
        RestoreCase{"TailAtPositionTenDoesNotMatch", Lines({"1 ; 000000000000 ; X"}),
                    Lines({"1 ;abcdef; X ; X"}), Lines({"1 ; 000000000000 ; X"})},
        RestoreCase{"TailAtPositionElevenMatches", Lines({"1 ; 000000000000 ; X"}),
                    Lines({"1 ;abcdefg; X"}), Lines({"1 ;abcdefg; X ***"})},
        RestoreCase{"FirstMatchingBackupLineWins", Lines({"2 ; 000000000000 ; Disk"}),
                    Lines({"2 ; 000000000011 ; Disk", "2 ; 000000000022 ; Disk"}),
                    Lines({"2 ; 000000000011 ; Disk ***"})},
        RestoreCase{"LastBackupLineWithoutLineEndMatches", Lines({"2 ; 000000000000 ; Disk"}),
                    "5 ; 000000000011 ; Other\r\n2 ; 000000000022 ; Disk",
                    Lines({"2 ; 000000000022 ; Disk ***"})},
        RestoreCase{"IdenticalBackupLineIsStillMarked", Lines({"2 ; 000000000011 ; Disk"}),
                    Lines({"2 ; 000000000011 ; Disk"}), Lines({"2 ; 000000000011 ; Disk ***"})},
        RestoreCase{"LinesWithFewerThanTwoSemicolonsAreLeftOut",
                    Lines({"1 ; 000000000000 ; A", "no separator", "2 ; only one", "", "3;x;C"}), "",
                    Lines({"1 ; 000000000000 ; A", "3;x;C"})},
        RestoreCase{"LongLineIsKeptWhole", Lines({"1 ; 000000000000 ; " + kLong}), "",
                    Lines({"1 ; 000000000000 ; " + kLong})},
        // The tail must match beyond 255 bytes too: a shorter backup line does not match.
        RestoreCase{"LongTailMatchesWhole", Lines({"1 ; 000000000000 ; " + kLong + "y"}),
                    Lines({"1 ; 000000000001 ; " + kLong, "1 ; 000000000002 ; " + kLong + "y"}),
                    Lines({"1 ; 000000000002 ; " + kLong + "y ***"})}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RestoreBackup, CallsTheHookAfterEveryInputLine)
{
    TempDir dir;
    const std::string image = dir / "image";
    const std::string backup = dir / "backup";
    WriteBytes(image, Lines({"1 ; 000000000000 ; A", "dropped", "2 ; 000000000000 ; B"}));
    WriteBytes(backup, "");
    int calls = 0;
    RestoreFromBackup(image, backup, [&] { ++calls; });
    EXPECT_EQ(calls, 3);

    WriteBytes(image, "");
    calls = 0;
    RestoreFromBackup(image, backup, [&] { ++calls; });
    EXPECT_EQ(calls, 1);  // the one empty line of an empty file
}

// The output is created only after both inputs are open: a missing input
// leaves no output behind, and an old output stays as it was.
TEST(RestoreBackup, MissingInputFailsBeforeTheOutputIsCreated)
{
    TempDir dir;
    const std::string image = dir / "image";
    WriteBytes(image, Lines({"1 ; 000000000000 ; A"}));
    WriteBytes(image + ".new", "earlier result");
    try {
        RestoreFromBackup(image, dir / "missing", nullptr);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 2);
        EXPECT_EQ(error.Message(), "File not found");
    }
    EXPECT_EQ(ReadBytes(image + ".new"), "earlier result");

    std::filesystem::remove(image + ".new");
    EXPECT_THROW(RestoreFromBackup(dir / "missing", image, nullptr), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(image + ".new"));
}

// A backup that is the output itself is held open for reading when the output
// is created: the create is refused and the backup keeps its lines.
TEST(RestoreBackup, BackupThatIsTheOutputIsNotEmptied)
{
    TempDir dir;
    const std::string image = dir / "image";
    const std::string backupLines = Lines({"1 ; 000000000001 ; A"});
    WriteBytes(image, Lines({"1 ; 000000000000 ; A"}));
    WriteBytes(image + ".new", backupLines);
    try {
        RestoreFromBackup(image, image + ".new", nullptr);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 32);
    }
    EXPECT_EQ(ReadBytes(image + ".new"), backupLines);
}

TEST(RestoreBackup, ReadFailureMidwayKeepsTheEarlierOutput)
{
    TempDir dir;
    const std::string image = dir / "image";
    const std::string backup = dir / "backup";
    std::string imageBytes;
    while (imageBytes.size() < 3 * LineFile::kBufferSize)
        imageBytes += "2 ; 000000000000 ; item " + std::to_string(imageBytes.size()) + "\r\n";
    const std::string backupBytes = Lines({"2 ; 000000004711 ; item 105", "2 ; 000000004712 ; item 107"});
    WriteBytes(image, imageBytes);
    WriteBytes(backup, backupBytes);
    WriteBytes(image + ".new", "earlier result");

    {
        testing::FaultyCalls failing;
        failing.ReadsOf(image);
        failing.FailAt(testing::Call::Read, 2, EIO);  // the second block of the input
        EXPECT_THROW(RestoreFromBackup(image, backup, nullptr), EInOutError);
    }
    EXPECT_EQ(ReadBytes(image + ".new"), "earlier result");
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.Path()).empty());
    EXPECT_EQ(ReadBytes(image), imageBytes);
    EXPECT_EQ(ReadBytes(backup), backupBytes);
}

}  // namespace
}  // namespace tarvel
