// Failures of the line-file layer: the code and message of each, and what the
// file and the line file are left with. Missing files and folders and sharing
// conflicts happen for real; refusals, a full disk and bad handles, which a
// root process never meets, come through replaced system calls.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// The I/O error that action raises, as code and message.
std::pair<int, std::string> ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EInOutError& error) {
        return {error.ErrorCode(), error.Message()};
    }
    ADD_FAILURE() << "no I/O error raised";
    return {0, ""};
}

using Expected = std::pair<int, std::string>;

TEST(LineFileErrors, MissingFilesAndFolders)
{
    TempDir dir;
    WriteBytes(dir / "plain", "x");
    LineFile file;

    file.Bind(dir / "missing.txt");
    EXPECT_EQ(ErrorOf([&] { file.OpenRead(); }), Expected(2, "File not found"));
    EXPECT_FALSE(file.IsOpen());

    file.Bind(dir / "no-folder/missing.txt");
    EXPECT_EQ(ErrorOf([&] { file.OpenRead(); }), Expected(3, "Invalid filename"));
    EXPECT_EQ(ErrorOf([&] { file.Create(); }), Expected(3, "Invalid filename"));

    file.Bind(dir / "plain/inside.txt");  // a file used as a folder
    EXPECT_EQ(ErrorOf([&] { file.Create(); }), Expected(3, "Invalid filename"));

#ifndef _WIN32  // Windows gives its own code for a name too long (Wine: 2)
    file.Bind(dir / (std::string(300, 'n') + ".txt"));  // longer than the system takes
    EXPECT_EQ(ErrorOf([&] { file.Create(); }), Expected(3, "Invalid filename"));
#endif

    file.Bind(std::string(dir / "plain") + std::string("\0.x", 3));  // would open "plain"
    EXPECT_EQ(ErrorOf([&] { file.OpenRead(); }), Expected(3, "Invalid filename"));
    EXPECT_EQ(ErrorOf([&] { file.Create(); }), Expected(3, "Invalid filename"));
    EXPECT_EQ(ReadBytes(dir / "plain"), "x");
}

// A folder is no input, and no result; an input that only turns out to be
// no file once it is open (the look at its name failed, or something else
// came to stand there) is refused all the same, before a byte is read.
TEST(LineFileErrors, AFolderIsNoFile)
{
    TempDir dir;
    LineFile file;
    file.Bind(testing::Utf8Name(dir.Path()));
    const Expected notAFile(kNotAFileCode, kNotAFileMessage);
    EXPECT_EQ(ErrorOf([&] { file.OpenRead(); }), notAFile);
    EXPECT_EQ(ErrorOf([&] { file.Create(); }), Expected(5, "File access denied"));
    EXPECT_FALSE(file.IsOpen());

#ifdef _WIN32
    file.Bind("NUL");  // Windows opens no folder as a file: the device instead
#endif
    FaultyCalls calls;
    calls.FailAt(Call::Stat, 1, testing::kIoFailure);
    EXPECT_EQ(ErrorOf([&] { file.OpenRead(); }), notAFile);
    EXPECT_EQ(calls.CountOf(Call::Open), 1);
    EXPECT_EQ(calls.CountOf(Call::Read), 0);
    EXPECT_FALSE(file.IsOpen());
}

TEST(LineFileErrors, SystemFailuresCarryTheirCodes)
{
    struct Case {
        int err;
        int code;
        const char* message;
    };
#ifdef _WIN32
    // The system's own codes, unchanged.
    const Case cases[] = {
        {5, 5, "File access denied"},      {4, 4, "Too many open files"}, {112, 112, "I/O error 112"},
        {6, 6, "I/O error 6"},             {32, 32, "I/O error 32"},      {1117, 1117, "I/O error 1117"},
        {19, 19, "I/O error 19"},
    };
#else
    const Case cases[] = {
        {EACCES, 5, "File access denied"},  {EPERM, 5, "File access denied"},
        {EROFS, 5, "File access denied"},   {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"}, {ENOSPC, 112, "I/O error 112"},
        {EDQUOT, 112, "I/O error 112"},     {EBADF, 6, "I/O error 6"},
        {EIO, 10000 + EIO, "I/O error 10005"},
    };
#endif
    TempDir dir;
    WriteBytes(dir / "in", "x\r\n");
    for (const Case& c : cases) {
        FaultyCalls calls;
        LineFile file;
        file.Bind(dir / "in");
        calls.FailAt(Call::Open, 1, c.err);
        EXPECT_EQ(ErrorOf([&] { file.OpenRead(); }), Expected(c.code, c.message)) << c.err;
        EXPECT_FALSE(file.IsOpen());
        calls.FailAt(Call::Open, 1, c.err);
        EXPECT_EQ(ErrorOf([&] { file.Create(); }), Expected(c.code, c.message)) << c.err;
    }
    EXPECT_EQ(ReadBytes(dir / "in"), "x\r\n");
}

TEST(LineFileErrors, FailedReadAndMoveRaiseAtOnce)
{
    TempDir dir;
    const std::string line(LineFile::kBufferSize + 72, 'x');
    WriteBytes(dir / "in", line + "\r\n");
    FaultyCalls calls;
    LineFile file;
    file.Bind(dir / "in");
    file.OpenRead();
    calls.FailAt(Call::Read, 2, testing::kIoFailure);  // the second block
    EXPECT_EQ(ErrorOf([&] { file.ReadLine(); }).first, testing::kIoFailureCode);
    calls.FailAt(Call::Read, 1, testing::kBadHandle);
    EXPECT_EQ(ErrorOf([&] { file.Eof(); }), Expected(6, "I/O error 6"));
    calls.FailAt(Call::Seek, 1, testing::kBadSeek);
    EXPECT_EQ(ErrorOf([&] { TextSeek(file, 0); }).first, testing::kBadSeekCode);
    TextSeek(file, 0);
    EXPECT_EQ(file.ReadLine(), line);
}

TEST(LineFileErrors, ADiskFullHalfWayLeavesNoPartOfTheResult)
{
    TempDir dir;
    FaultyCalls calls;
    {
        LineFile file;
        file.Bind(dir / "out");
        file.Create();
        calls.FailAt(Call::Write, 2, testing::kDiskFull);
        file.WriteLine(std::string(LineFile::kBufferSize, 'a'));  // one block out
        EXPECT_EQ(ErrorOf([&] { file.WriteLine(std::string(LineFile::kBufferSize, 'b')); }),
                  Expected(112, "I/O error 112"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.Path()).empty());
}

TEST(LineFileErrors, AFailedWriteOutAtCloseKeepsTheFileOpen)
{
    TempDir dir;
    FaultyCalls calls;
    LineFile file;
    file.Bind(dir / "out");
    file.Create();
    file.WriteLine(std::string(150, 'a'));  // all of it waiting
    calls.LimitWrites(10);
    calls.FailAt(Call::Write, 2, testing::kDiskFull);  // 10 bytes go out, then the disk is full
    EXPECT_EQ(ErrorOf([&] { file.Close(); }).first, 112);
    EXPECT_TRUE(file.IsOpen());
    calls.Heal();
    file.Close();  // the bytes that did not go out, once
    EXPECT_EQ(ReadBytes(dir / "out"), std::string(150, 'a') + "\r\n");
}

TEST(LineFileErrors, AFailedCloseStillClosesTheFile)
{
    TempDir dir;
    WriteBytes(dir / "in", "x");
    FaultyCalls calls;
    LineFile file;
    file.Bind(dir / "in");
    file.OpenRead();
    calls.FailAt(Call::Close, 1, testing::kIoFailure);
    EXPECT_EQ(ErrorOf([&] { file.Close(); }).first, testing::kIoFailureCode);
    EXPECT_FALSE(file.IsOpen());
}

TEST(LineFileErrors, SharingWithReadersOnly)
{
    TempDir dir;
    WriteBytes(dir / "data", "keep me\r\n");
    const Expected sharingViolation(32, "I/O error 32");

    LineFile reader, writer;
    reader.Bind(dir / "data");
    writer.Bind(dir / "data");
    reader.OpenRead();
    EXPECT_EQ(ErrorOf([&] { writer.Create(); }), sharingViolation);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(ReadBytes(dir / "data"), "keep me\r\n");  // the failed create emptied nothing
    EXPECT_EQ(reader.ReadLine(), "keep me");
    reader.Close();

    writer.Create();
    LineFile second;
    second.Bind(dir / "data");
    EXPECT_EQ(ErrorOf([&] { reader.OpenRead(); }), sharingViolation);
    EXPECT_EQ(ErrorOf([&] { second.Create(); }), sharingViolation);
    writer.Close();
    EXPECT_NO_THROW(reader.OpenRead());
}

// A line of the limit's length is read whole; one byte more, and that line
// is refused by its number, before it is held.
TEST(LineFileErrors, ALineLongerThanTheLimitIsRefusedByItsNumber)
{
    TempDir dir;
    const std::string atTheLimit(LineFile::kMaxLineLength, 'x');
    WriteBytes(dir / "in", "a\r\n" + atTheLimit + "\r\n" + atTheLimit + "y\r\nb\r\n");
    LineFile file;
    file.Bind(dir / "in");
    file.OpenRead();
    EXPECT_EQ(file.ReadLine(), "a");
    EXPECT_EQ(file.ReadLine().size(), LineFile::kMaxLineLength);
    try {
        file.ReadLine();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), kLineTooLongCode);
        EXPECT_EQ(error.Message(), "Line 3 of the file is longer than 16777216 bytes.");
        EXPECT_EQ(error.FileConcerned(), dir / "in");
    }
    TextSeek(file, 0);  // counted again from the start
    file.ReadLine();
    file.ReadLine();
    EXPECT_EQ(ErrorOf([&] { file.ReadLine(); }).second, "Line 3 of the file is longer than 16777216 bytes.");
}

TEST(LineFileErrors, StepsOutOfTurn)
{
    TempDir dir;
    WriteBytes(dir / "in", "x");
    LineFile never, closed, reading, writing;
    closed.Bind(dir / "in");
    reading.Bind(dir / "in");
    reading.OpenRead();
    writing.Bind(dir / "out");
    writing.Create();

    EXPECT_EQ(ErrorOf([&] { never.OpenRead(); }).first, 102);
    EXPECT_EQ(ErrorOf([&] { never.Create(); }).first, 102);
    EXPECT_EQ(ErrorOf([&] { never.Close(); }).first, 103);
    EXPECT_EQ(ErrorOf([&] { closed.Close(); }), Expected(103, "I/O error 103"));
    EXPECT_EQ(ErrorOf([&] { closed.WriteLine("x"); }).first, 103);
    EXPECT_EQ(ErrorOf([&] { closed.ReadLine(); }).first, 104);
    EXPECT_EQ(ErrorOf([&] { closed.Eof(); }).first, 104);
    EXPECT_EQ(ErrorOf([&] { TextSeek(closed, 0); }).first, 104);
    EXPECT_EQ(ErrorOf([&] { writing.ReadLine(); }).first, 104);
    EXPECT_EQ(ErrorOf([&] { writing.Eof(); }).first, 104);
    EXPECT_EQ(ErrorOf([&] { reading.WriteLine("x"); }).first, 105);

    reading.Close();
    EXPECT_EQ(ErrorOf([&] { reading.Close(); }).first, 103);
}

#ifndef _WIN32
// A FIFO is refused before it is opened, whether a writer holds it or not:
// nothing waits on a pipe.
TEST(LineFileErrors, AFifoIsNoInput)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const testing::Watchdog watchdog("a FIFO as an input");
    for (const bool writer : {false, true}) {
        const int writerEnd = writer ? ::open(fifo.c_str(), O_RDWR) : -1;  // one that never writes
        FaultyCalls calls;
        LineFile file;
        file.Bind(fifo);
        EXPECT_EQ(ErrorOf([&] { file.OpenRead(); }), Expected(kNotAFileCode, kNotAFileMessage));
        EXPECT_EQ(calls.CountOf(Call::Open), 0);
        EXPECT_FALSE(file.IsOpen());
        if (writerEnd >= 0) ::close(writerEnd);
    }
}

#endif

class WithoutStandardHandles : public ::testing::Test {
protected:
    void SetUp() override { SetStandardHandlesAvailable(false); }
    void TearDown() override { SetStandardHandlesAvailable(true); }
};

TEST_F(WithoutStandardHandles, OpensAndFailsAtTheFirstUse)
{
    LineFile input;
    input.Bind("");
    EXPECT_NO_THROW(input.OpenRead());
    EXPECT_EQ(ErrorOf([&] { input.ReadLine(); }), Expected(6, "I/O error 6"));
    EXPECT_EQ(ErrorOf([&] { input.Eof(); }).first, 6);
    EXPECT_EQ(ErrorOf([&] { TextSeek(input, 0); }).first, 6);
    input.Close();

    LineFile output;
    output.Bind("");
    EXPECT_NO_THROW(output.Create());
    EXPECT_NO_THROW(output.WriteLine("short"));  // still in the buffer
    EXPECT_EQ(ErrorOf([&] { output.WriteLine(std::string(LineFile::kBufferSize, 'x')); }).first, 6);
    EXPECT_EQ(ErrorOf([&] { output.Close(); }).first, 6);
}

}  // namespace
}  // namespace tarvel
