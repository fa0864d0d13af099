// Reading, writing and moving line files: which lines a caller receives, how
// the buffer meets the system file, and what a run leaves behind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/linefile.h"
#include "linefile_support.h"

namespace tarvel {
namespace {

using testing::Call;
using testing::FaultyCalls;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The repairs' loop: read a line, then make the end test, until it is true.
std::vector<std::string> ReadAll(LineFile& file)
{
    std::vector<std::string> lines;
    do {
        lines.push_back(file.ReadLine());
    } while (!file.Eof() && lines.size() < 100);
    return lines;
}

std::vector<std::string> ReadAllOf(const std::string& path)
{
    LineFile file;
    file.Bind(path);
    file.OpenRead();
    auto lines = ReadAll(file);
    file.Close();
    return lines;
}

long SizeOnDisk(const std::string& path)
{
    sys::FileInfo info;
    sys::Calls real;
    return real.Stat(path.c_str(), info) == 0 ? static_cast<long>(info.size) : -1;
}

// The temporary file's name, or on POSIX the name of its private folder:
// the part made unique for the result.
std::string UniquePart(std::string temporary)
{
#ifdef _WIN32
    constexpr const char* kSeparators = "/\\";
#else
    constexpr const char* kSeparators = "/";
#endif
    if (sys::kResultsInPrivateFolder) temporary.resize(temporary.find_last_of(kSeparators));
    return temporary.substr(temporary.find_last_of(kSeparators) + 1);
}

struct ReadCase {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
};

TEST(LineFileRead, DeliversTheLinesOfEachContent)
{
    const std::string x300(300, 'x');
    const std::string block(LineFile::kBufferSize, 'x');
    const std::string blockLessOne(LineFile::kBufferSize - 1, 'x');
    const std::string x1000(1000, 'y');
    const std::vector<ReadCase> cases = {
        {"empty file", "", {""}},
        {"no line end", "a", {"a"}},
        {"CR LF", "a\r\n", {"a"}},
        {"CR LF CR LF", "a\r\n\r\n", {"a", ""}},
        {"CR alone at the end", "a\r", {"a"}},
        {"CR alone inside", "a\rb", {"a", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"LF alone is a byte", "a\nb\n", {"a\nb\n"}},
        {"LF then CR", "a\n\rb", {"a\n", "b"}},
        {"Ctrl+Z after a line", "a\r\n\x1a" "b\r\n", {"a"}},
        {"Ctrl+Z inside a line", "ab\x1a" "cd", {"ab"}},
        {"300-byte line", x300 + "\r\n", {x300}},
        {"1,000-byte line", x1000 + "\r\nz", {x1000, "z"}},
        {"CR ends a block, LF begins the next", blockLessOne + "\r\nb", {blockLessOne, "b"}},
        {"CR ends a block, Ctrl+Z begins the next", blockLessOne + "\r\x1a" "b", {blockLessOne}},
        {"CR ends a block, the next begins a line", blockLessOne + "\rb\r\n", {blockLessOne, "b"}},
        {"Ctrl+Z begins a block", block + "\x1a" "b\r\n", {block}},
        {"CR ends the file at a block's end", blockLessOne + "\r", {blockLessOne}},
        {"NUL is a byte", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    TempDir dir;
    for (const ReadCase& c : cases) {
        WriteBytes(dir / "in.txt", c.content);
        EXPECT_EQ(ReadAllOf(dir / "in.txt"), c.lines) << c.what;
    }
}

TEST(LineFileRead, EndTestOnAnEmptyFileIsTrueBeforeAnyRead)
{
    TempDir dir;
    WriteBytes(dir / "empty", "");
    LineFile file;
    file.Bind(dir / "empty");
    file.OpenRead();
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_TRUE(file.Eof());
}

TEST(LineFileRead, OneSystemReadPerBlockAndNoneAfterTheEnd)
{
    TempDir dir;
    const size_t length = 2 * LineFile::kBufferSize + 44;
    WriteBytes(dir / "in", std::string(length, 'x') + "\r\n");  // three blocks
    FaultyCalls calls;
    LineFile file;
    file.Bind(dir / "in");
    file.OpenRead();
    EXPECT_EQ(file.ReadLine().size(), length);
    EXPECT_EQ(calls.CountOf(Call::Read), 3);
    EXPECT_TRUE(file.Eof());  // reads ahead and meets the end
    EXPECT_EQ(calls.CountOf(Call::Read), 4);
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(calls.CountOf(Call::Read), 4);  // the end mark holds
}

TEST(LineFileSeek, BackToTheStartAfterTheEndTest)
{
    TempDir dir;
    WriteBytes(dir / "in", "one\r\ntwo\r\n\x1a" "after\r\n");
    LineFile file;
    file.Bind(dir / "in");
    file.OpenRead();
    const std::vector<std::string> expected = {"one", "two"};
    EXPECT_EQ(ReadAll(file), expected);
    ASSERT_TRUE(file.Eof());
    TextSeek(file, 0);
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(ReadAll(file), expected);  // the Ctrl+Z still ends the data
}

TEST(LineFileSeek, ReadsAgainFromTheSystemAndFromAnyPosition)
{
    TempDir dir;
    WriteBytes(dir / "in", "old\r\n");
    LineFile file;
    file.Bind(dir / "in");
    file.OpenRead();
    EXPECT_EQ(file.ReadLine(), "old");
    EXPECT_TRUE(file.Eof());
#ifdef _WIN32
    // The system lets no other program write a file that a line file reads.
    std::ofstream writer(testing::SystemPath(dir / "in"), std::ios::binary);
    EXPECT_FALSE(writer.is_open());
    TextSeek(file, 1);
    EXPECT_EQ(file.ReadLine(), "ld");
#else
    WriteBytes(dir / "in", "new line\r\n");  // nothing is cached beyond the buffer
    TextSeek(file, 0);
    EXPECT_EQ(file.ReadLine(), "new line");
    TextSeek(file, 4);
    EXPECT_EQ(file.ReadLine(), "line");
    // Its end tells that it is no longer the file that was opened.
    TextSeek(file, 0);
    WriteBytes(dir / "in", "");
    try {
        file.Eof();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(), ChangedSizeMessage(5, 0));
    }
#endif
}

TEST(LineFileWrite, EndsEveryLineWithCrLfAndKeepsItsBytes)
{
    TempDir dir;
    LineFile file;
    file.Bind(dir / "out");
    file.Create();
    file.WriteLine("a\nb\n");
    file.WriteLine("");
    file.WriteLine(std::string("c\r\x1a\0d", 5));
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "out"), std::string("a\nb\n\r\n\r\nc\r\x1a\0d\r\n", 15));
}

// The blocks go into the temporary file; the name gets the whole at Close.
TEST(LineFileWrite, WritesOutEachFullBlockInOneCallAndTheRestAtClose)
{
    constexpr size_t block = LineFile::kBufferSize;
    TempDir dir;
    FaultyCalls calls;
    LineFile file;
    file.Bind(dir / "out");
    file.Create();
    const std::string temporary = file.TemporaryName();
    EXPECT_EQ(temporary.rfind(dir / "out.partial-", 0), 0u) << temporary;
    EXPECT_TRUE(IsTemporaryResultName(UniquePart(temporary))) << temporary;
    int flushesAtTheRename = -1;
    calls.BeforeRename([&](const char*, const char*) { flushesAtTheRename = calls.CountOf(Call::FlushFolder); });
    file.WriteLine(std::string(block - 2, 'a'));  // with CR LF exactly one block
    EXPECT_EQ(calls.CountOf(Call::Write), 1);
    EXPECT_EQ(SizeOnDisk(temporary), static_cast<long>(block));
    file.WriteLine(std::string(block, 'b'));
    EXPECT_EQ(calls.CountOf(Call::Write), 2);
    EXPECT_EQ(SizeOnDisk(temporary), static_cast<long>(2 * block));
    EXPECT_EQ(SizeOnDisk(dir / "out"), -1);
    file.Close();
    EXPECT_EQ(calls.CountOf(Call::Write), 3);
    EXPECT_EQ(calls.CountOf(Call::FlushToDisk), 1);
    EXPECT_EQ(flushesAtTheRename, 0);  // the folder, with the result's name in it, after the rename
    EXPECT_EQ(calls.CountOf(Call::FlushFolder), 1);
    EXPECT_EQ(ReadBytes(dir / "out"), std::string(block - 2, 'a') + "\r\n" + std::string(block, 'b') + "\r\n");
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.Path()).empty());
}

// A large result is handed to the disk every few MiB as it is written, each
// range once and in order; that is a hint only: when the system refuses it,
// the result still comes out whole.
TEST(LineFileWrite, ALargeResultGoesToTheDiskAsItIsWritten)
{
    TempDir dir;
    FaultyCalls calls;
    calls.FailAt(Call::StartWriteBack, 1, testing::kIoFailure);
    LineFile file;
    file.Bind(dir / "out");
    file.Create();
    const std::string line(1022, 'x');  // 1 KiB with its CR LF
    constexpr int kLines = 20 * 1024;
    for (int i = 0; i < kLines; ++i) file.WriteLine(line);
    file.Close();
    EXPECT_EQ(SizeOnDisk(dir / "out"), static_cast<long>(kLines) * 1024);
    ASSERT_GE(calls.WriteBacks().size(), 2u);
    sys::Offset next = 0;
    for (const auto& [from, count] : calls.WriteBacks()) {
        EXPECT_EQ(from, next);
        EXPECT_GE(count, sys::Offset{8} << 20);
        next = from + count;
    }
    EXPECT_LE(next, sys::Offset{kLines} * 1024);
}

TEST(LineFileWrite, AnEarlierResultStaysUntilTheNewOneIsWhole)
{
    TempDir dir;
    WriteBytes(dir / "out", "old contents\r\n");
    LineFile file;
    file.Bind(dir / "out");
    file.Create();
    file.WriteLine("x");
    EXPECT_EQ(ReadBytes(dir / "out"), "old contents\r\n");
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "out"), "x\r\n");
}

// A run that ends by an error lets its line files go without Close: the name
// keeps what it held, or stays free, and no temporary file is left.
TEST(LineFileWrite, AFailedRunLeavesTheNameAsItWas)
{
    for (const bool earlier : {false, true}) {
        TempDir dir;
        if (earlier) WriteBytes(dir / "out", "earlier\r\n");
        {
            LineFile file;
            file.Bind(dir / "out");
            file.Create();
            for (size_t i = 0; i < LineFile::kBufferSize / 4; ++i) file.WriteLine("line " + std::to_string(i));
        }
        EXPECT_EQ(SizeOnDisk(dir / "out"), earlier ? 9 : -1);
        EXPECT_TRUE(testing::TemporaryFilesIn(dir.Path()).empty());

        LineFile again;  // and the name is free again
        again.Bind(dir / "out");
        EXPECT_NO_THROW(again.Create());
    }
}

TEST(LineFileName, LongNamesAreNotCut)
{
    TempDir dir;
    std::string folder = testing::Utf8Name(dir.Path());
    while (folder.size() < 300) {
        folder += "/" + std::string(50, 'd');
        testing::MakeFolder(folder);
    }
    const std::string name = folder + "/out.txt";
    LineFile file;
    file.Bind(name);
    file.Create();
    file.WriteLine("x");
    file.Close();
    EXPECT_EQ(ReadBytes(name), "x\r\n");
    EXPECT_EQ(SizeOnDisk(name.substr(0, 259)), -1);
}

// The temporary name of a long result stays within the system's 255 bytes and
// never cuts a character of a UTF-8 name in two, which a file system that
// checks names would refuse.

TEST(LineFileName, ATemporaryNameStaysWithinTheLimitAndCutsNoCharacter)
{
    std::string cyrillic = "x";
    while (cyrillic.size() < 255) cyrillic += "\xD0\xB4";  // "д", two bytes
    for (const std::string& fileName : {std::string(255, 'n'), cyrillic}) {
        TempDir dir;
        LineFile file;
        file.Bind(dir / fileName);
        file.Create();
        const std::string temporary = UniquePart(file.TemporaryName());
        EXPECT_LE(temporary.size(), 255u);
        const std::string kept = temporary.substr(0, temporary.rfind(".partial-"));
        EXPECT_EQ(fileName.rfind(kept, 0), 0u) << temporary;
        EXPECT_NE(static_cast<unsigned char>(fileName[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
        file.WriteLine("x");
        file.Close();
        EXPECT_EQ(ReadBytes(dir / fileName), "x\r\n");
    }
}

TEST(LineFileName, SharedReadersMayOpenTheSameFile)
{
    TempDir dir;
    WriteBytes(dir / "in", "a\r\n");
    LineFile first, second;
    first.Bind(dir / "in");
    second.Bind(dir / "in");
    first.OpenRead();
    second.OpenRead();
    EXPECT_EQ(first.ReadLine(), "a");
    EXPECT_EQ(second.ReadLine(), "a");
}

}  // namespace
}  // namespace tarvel
