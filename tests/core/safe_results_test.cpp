// A result appears whole or not at all: every repair, failing at each step
// that can fail, leaves the result's name as it was before the run and no
// temporary file; a result that is one of the run's inputs is refused.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "data/errors.h"
#include "data/linefile.h"
#include "data/table.h"
#include "linefile_support.h"
#include "repairs/rebuild_struct.h"
#include "repairs/restore_backup.h"
#include "repairs/restore_table.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::Call;
using testing::FaultyCalls;
using testing::FileSystemPath;
using testing::ReadBytes;
using testing::TempDir;
using testing::TemporaryFilesIn;
using testing::WriteBytes;

const std::string kFixtureTable = std::string(TARVEL_FIXTURES_DIR) + "/restore_table/example/other.dbf";

// An IMAGE file of three blocks, so that every repair writes out a
// block in the middle and the rest at the end.
std::string LargeImage()
{
    std::string bytes;
    for (int i = 0; bytes.size() < LineFile::kBufferSize * 3; ++i)
        bytes += "2 ; 000000000000 ; item " + std::to_string(i) + " \xB9" + std::to_string(i) + "\r\n";
    return bytes;
}

struct Repair {
    const char* name;
    std::function<std::string(const std::string& image)> outputName;
    std::function<void(const TempDir& dir, const std::string& image)> run;
};

const Repair kRepairs[] = {
    {"restore from backup", ImageOutputName,
     [](const TempDir& dir, const std::string& image) { RestoreFromBackup(image, dir / "backup", nullptr); }},
    {"rebuild", StructOutputName, [](const TempDir&, const std::string& image) { RebuildStruct(image, "", nullptr); }},
    {"rebuild with old STRUCT", StructOutputName,
     [](const TempDir& dir, const std::string& image) { RebuildStruct(image, dir / "old", nullptr); }},
    {"restore from table", ImageOutputName,
     [](const TempDir&, const std::string& image) {
         TTable table;
         table.SetTableName(kFixtureTable);
         table.Open();
         RestoreFromTable(table, image, "aModel", {});
     }},
};

// The inputs of every repair in the folder: the large IMAGE (whose name is
// returned), the backup and the old STRUCT.
std::string WriteInputs(const TempDir& dir)
{
    WriteBytes(dir / "image", LargeImage());
    WriteBytes(dir / "backup", "2 ; 000000004711 ; item 3 \xB9" "3\r\n");
    WriteBytes(dir / "old", "item 1\r\n\titem 2\r\n");
    return dir / "image";
}

// The number of blocks a repair writes out on the large IMAGE.
int WritesOfAWholeRun(const Repair& repair)
{
    TempDir dir;
    const std::string image = WriteInputs(dir);
    FaultyCalls calls;
    repair.run(dir, image);
    return calls.CountOf(Call::Write);
}

const std::string kIoFailureMessage = "I/O error " + std::to_string(testing::kIoFailureCode);

struct FailurePoint {
    const char* name;
    const char* imageName;  // in the test's folder
    std::string imageBytes;
    std::function<void(FaultyCalls& calls, const std::string& image, int writes)> arrange;
    std::string message;
    bool onlyRebuild = false;
};

TEST(SafeResults, AFailedRunLeavesTheResultsNameAsItWas)
{
    const auto nothing = [](FaultyCalls&, const std::string&, int) {};
    const FailurePoint points[] = {
        {"missing input", "missing", "", nothing, "File not found"},
        {"missing folder", "no-folder/image", "", nothing, "Invalid filename"},
        {"bad record type", "image", LargeImage() + "x ; 000000000001 ; Z\r\n", nothing,
         "'x' is not a valid integer value", true},
        {"read fault in mid-run", "image", LargeImage(),
         [](FaultyCalls& calls, const std::string& image, int) {
             calls.ReadsOf(image);
             calls.FailAt(Call::Read, 2, testing::kIoFailure);
         },
         kIoFailureMessage},
        {"write fault in mid-run", "image", LargeImage(),
         [](FaultyCalls& calls, const std::string&, int) { calls.FailAt(Call::Write, 1, testing::kIoFailure); },
         kIoFailureMessage},
        {"full disk at the last write-out", "image", LargeImage(),
         [](FaultyCalls& calls, const std::string&, int writes) { calls.FailAt(Call::Write, writes, testing::kDiskFull); },
         "I/O error 112"},
        {"flush to the disk", "image", LargeImage(),
         [](FaultyCalls& calls, const std::string&, int) { calls.FailAt(Call::FlushToDisk, 1, testing::kIoFailure); },
         kIoFailureMessage},
        {"rename", "image", LargeImage(),
         [](FaultyCalls& calls, const std::string&, int) { calls.FailAt(Call::Rename, 1, testing::kAccessRefused); },
         "File access denied"},
    };
    for (const Repair& repair : kRepairs) {
        const int writes = WritesOfAWholeRun(repair);
        ASSERT_GE(writes, 2) << repair.name;
        for (const FailurePoint& point : points) {
            if (point.onlyRebuild && repair.outputName("") != StructOutputName("")) continue;
            for (const bool earlier : {false, true}) {
                SCOPED_TRACE(std::string(repair.name) + ", " + point.name + (earlier ? ", earlier result" : ""));
                TempDir dir;
                const std::string image = dir / point.imageName;
                const std::string output = repair.outputName(image);
                const bool folderThere = fs::exists(fs::path(image).parent_path());
                if (earlier && !folderThere) continue;
                if (!point.imageBytes.empty()) WriteBytes(image, point.imageBytes);
                WriteBytes(dir / "backup", "2 ; 000000004711 ; item 3 \xB9" "3\r\n");
                WriteBytes(dir / "old", "item 1\r\n\titem 2\r\n");
                if (earlier) WriteBytes(output, "earlier result\r\n");
                try {
                    FaultyCalls calls;
                    point.arrange(calls, image, writes);
                    repair.run(dir, image);
                    ADD_FAILURE() << "no error";
                } catch (const Exception& error) {
                    EXPECT_EQ(error.Message(), point.message);
                }
                if (earlier) {
                    EXPECT_EQ(ReadBytes(output), "earlier result\r\n");
                } else {
                    EXPECT_FALSE(fs::exists(output));
                }
                EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
                if (!point.imageBytes.empty()) {
                    EXPECT_EQ(ReadBytes(image), point.imageBytes);
                }
            }
        }
    }
}

// A close that fails, whichever file it closes: the run either fails with
// the result's name as it was, or ends whole; it never reports a failure
// once the result is in place.
TEST(SafeResults, AFailedCloseNeverFollowsAReplacedResult)
{
    for (const Repair& repair : kRepairs) {
        int closes = 0;
        {
            TempDir dir;
            WriteBytes(dir / "image", LargeImage());
            WriteBytes(dir / "backup", "2 ; 000000004711 ; item 3 \xB9" "3\r\n");
            WriteBytes(dir / "old", "item 1\r\n\titem 2\r\n");
            WriteBytes(repair.outputName(dir / "image"), "earlier result\r\n");  // held, then closed too
            FaultyCalls calls;
            repair.run(dir, dir / "image");
            closes = calls.CountOf(Call::Close);
        }
        ASSERT_GE(closes, 2) << repair.name;
        for (int nth = 1; nth <= closes; ++nth) {
            for (const bool earlier : {false, true}) {
                SCOPED_TRACE(std::string(repair.name) + ", close " + std::to_string(nth) +
                             (earlier ? ", earlier result" : ""));
                TempDir dir;
                const std::string image = dir / "image";
                const std::string output = repair.outputName(image);
                WriteBytes(image, LargeImage());
                WriteBytes(dir / "backup", "2 ; 000000004711 ; item 3 \xB9" "3\r\n");
                WriteBytes(dir / "old", "item 1\r\n\titem 2\r\n");
                if (earlier) WriteBytes(output, "earlier result\r\n");
                bool failed = false;
                try {
                    FaultyCalls calls;
                    calls.FailAt(Call::Close, nth, testing::kIoFailure);
                    repair.run(dir, image);
                } catch (const Exception& error) {
                    failed = true;
                    EXPECT_EQ(error.Message(), kIoFailureMessage);
                }
                if (!failed) {
                    EXPECT_NE(ReadBytes(output), "earlier result\r\n");
                } else if (earlier) {
                    EXPECT_EQ(ReadBytes(output), "earlier result\r\n");
                } else {
                    EXPECT_FALSE(fs::exists(output));
                }
                EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
            }
        }
    }
}

// The result named as a link to the table's index: refused before a line is
// written, the index and the link as they were. Without locks (a file system
// that keeps none) the files' identity alone tells.
TEST(SafeResults, AResultThatIsTheTablesIndexIsRefused)
{
#ifdef _WIN32
    const bool symbolicLinks[] = {false};  // the C++ runtime of MinGW makes none
#else
    const bool symbolicLinks[] = {true, false};
#endif
    for (const bool symbolic : symbolicLinks) {
        for (const bool locks : {true, false}) {
            SCOPED_TRACE(std::string(symbolic ? "symbolic" : "hard") + " link" + (locks ? "" : ", no locks"));
            TempDir dir;
            fs::copy_file(kFixtureTable, dir / "other.dbf");
            fs::copy_file(fs::path(kFixtureTable).replace_extension(".mdx"), dir / "other.mdx");
            const std::string index = ReadBytes(dir / "other.mdx");
            WriteBytes(dir / "image.001", "3 ; 000000000999 ; x \xB9" "777\r\n");
            if (symbolic) fs::create_symlink(dir / "other.mdx", dir / "image.001.new");
            else fs::create_hard_link(dir / "other.mdx", dir / "image.001.new");

            FaultyCalls calls;
            if (!locks) calls.NoLocks();
            TTable table;
            table.SetTableName(dir / "other.dbf");
            table.Open();
            try {
                RestoreFromTable(table, dir / "image.001", "aModel", {});
                ADD_FAILURE() << "no error";
            } catch (const EInOutError& error) {
                EXPECT_EQ(error.Message(), "I/O error 32");
            }
            EXPECT_EQ(ReadBytes(dir / "other.mdx"), index);
            EXPECT_EQ(fs::is_symlink(dir / "image.001.new"), symbolic);
            EXPECT_EQ(ReadBytes(dir / "image.001.new"), index);
            EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
        }
    }
}

// The same for the line-file inputs of the other repairs, without locks.
TEST(SafeResults, AResultThatIsAnInputIsRefusedByItsIdentity)
{
    struct Case {
        const char* name;
        std::function<void(const TempDir& dir)> run;
        const char* output;
        const char* input;
    };
    const Case cases[] = {
        {"backup", [](const TempDir& dir) { RestoreFromBackup(dir / "image", dir / "backup", nullptr); },
         "image.new", "backup"},
        {"old STRUCT", [](const TempDir& dir) { RebuildStruct(dir / "image", dir / "old", nullptr); }, "struct.new",
         "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "image", "1 ; 000000000000 ; A\r\n");
        WriteBytes(dir / c.input, "1 ; 000000000001 ; A\r\n");
        fs::create_hard_link(dir / c.input, dir / c.output);
        FaultyCalls calls;
        calls.NoLocks();
        try {
            c.run(dir);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.ErrorCode(), 32);
        }
        EXPECT_EQ(ReadBytes(dir / c.input), "1 ; 000000000001 ; A\r\n");
        EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
    }
}

// The old STRUCT named as the output under another spelling, and the one look
// at the files' identity fails: the run refuses instead of going on.
TEST(SafeResults, AnIdentityThatCannotBeTakenRefusesTheRun)
{
    TempDir dir;
    WriteBytes(dir / "image", "1 ; u ; A\r\n");
    WriteBytes(dir / "struct.new", "\tA\r\n");
    FaultyCalls calls;
    calls.FailAt(Call::Stat, 1, testing::kIoFailure);
    try {
        RebuildStruct(dir / "image", dir.Path().string() + "/./struct.new", nullptr);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(), kIoFailureMessage);
    }
    EXPECT_EQ(ReadBytes(dir / "struct.new"), "\tA\r\n");
    EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// While a result is being written its name is held, whether an earlier result
// stands there or nothing yet: it can be neither read nor written by another.
TEST(SafeResults, TheResultsNameIsHeldWhileItIsWritten)
{
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier result" : "nothing there");
        TempDir dir;
        if (earlier) WriteBytes(dir / "out", "earlier\r\n");
        LineFile writer, reader, second;
        writer.Bind(dir / "out");
        reader.Bind(dir.Path().string() + "/./out");
        second.Bind(dir / "out");
        writer.Create();
        writer.WriteLine("new");
        for (LineFile* other : {&reader, &second}) {
            try {
                other == &reader ? other->OpenRead() : other->Create();
                ADD_FAILURE() << "not held";
            } catch (const EInOutError& error) {
                EXPECT_EQ(error.ErrorCode(), 32);
            }
        }
        writer.Close();
        reader.OpenRead();
        EXPECT_EQ(reader.ReadLine(), "new");
    }
}

// What may stand at a result's name in a shared folder, planted by another
// user: anything but a regular file, or a link to one, is refused with
// "File access denied" before a line is read, and stays as it was; nothing
// is written into it.
struct PlantedEntry {
    const char* name;
    std::function<bool(const TempDir& dir, const std::string& at)> plant;  // false: cannot be made here
    bool refused = true;  // false: a link to a regular file, replaced by the result
};

#ifdef _WIN32
bool SymbolicLink(const std::string& target, const std::string& at)
{
    return CreateSymbolicLinkW(FileSystemPath(at).c_str(), FileSystemPath(target).c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}
#else
bool SymbolicLink(const std::string& target, const std::string& at)
{
    return ::symlink(target.c_str(), at.c_str()) == 0;
}

bool Fifo(const std::string& at) { return ::mkfifo(at.c_str(), 0666) == 0; }
#endif

const PlantedEntry kPlantedEntries[] = {
#ifdef _WIN32
    {"link to the NUL device", [](const TempDir&, const std::string& at) { return SymbolicLink("NUL", at); }},
#else
    {"FIFO", [](const TempDir&, const std::string& at) { return Fifo(at); }},
    {"link to /dev/null", [](const TempDir&, const std::string& at) { return SymbolicLink("/dev/null", at); }},
    {"link to a FIFO",
     [](const TempDir& dir, const std::string& at) { return Fifo(dir / "fifo") && SymbolicLink(dir / "fifo", at); }},
    {"link in a loop", [](const TempDir&, const std::string& at) { return SymbolicLink(at, at); }},
#endif
    {"dangling link", [](const TempDir& dir, const std::string& at) { return SymbolicLink(dir / "nowhere", at); }},
    {"link to a regular file",
     [](const TempDir& dir, const std::string& at) {
         WriteBytes(dir / "target", "target\r\n");
         return SymbolicLink(dir / "target", at);
     },
     false},
};

// How an entry stands: its kind and, for a link, where it leads.
std::string EntryState(const std::string& at)
{
    std::error_code error;
    const fs::path path = FileSystemPath(at);
    const auto status = fs::symlink_status(path, error);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, error).string();
    return "kind " + std::to_string(static_cast<int>(status.type()));
}

TEST(SafeResults, WhatIsNoRegularFileAtTheResultsNameIsNeverWrittenThrough)
{
    for (const Repair& repair : kRepairs) {
        for (const PlantedEntry& entry : kPlantedEntries) {
            SCOPED_TRACE(std::string(repair.name) + ", " + entry.name);
            TempDir dir;
            const std::string image = WriteInputs(dir);
            const std::string output = repair.outputName(image);
            std::error_code error;
            if (!entry.plant(dir, output) || !fs::exists(fs::symlink_status(FileSystemPath(output), error))) {
#ifdef _WIN32
                continue;  // links take a privilege on Windows; Wine reports them made and makes none
#else
                ADD_FAILURE() << "could not be planted";
                continue;
#endif
            }
            const std::string before = EntryState(output);
#ifndef _WIN32
            // Someone waits at the other end of a FIFO for what the run would write.
            const bool fifo = fs::is_fifo(fs::status(output, error));
            const int reader = fifo ? ::open(output.c_str(), O_RDONLY | O_NONBLOCK) : -1;
#endif
            FaultyCalls calls;
            calls.ReadsOf(image);
            try {
                repair.run(dir, image);
                EXPECT_FALSE(entry.refused) << "no error";
            } catch (const EInOutError& error) {
                EXPECT_TRUE(entry.refused) << error.Message();
                EXPECT_EQ(error.Message(), "File access denied");
                EXPECT_EQ(calls.CountOf(Call::Read), 0);  // refused before a line is read
                EXPECT_EQ(EntryState(output), before);
            }
#ifndef _WIN32
            if (reader >= 0) {
                char byte = 0;
                EXPECT_LE(::read(reader, &byte, 1), 0) << "the FIFO received the result";
                ::close(reader);
            }
#endif
            if (!entry.refused) {
                EXPECT_FALSE(fs::is_symlink(FileSystemPath(output)));
                EXPECT_NE(ReadBytes(output), "target\r\n");
                EXPECT_EQ(ReadBytes(dir / "target"), "target\r\n");
            }
            EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
        }
    }
}

// A device named as a result, and whatever comes to stand at the name between
// the look at it and the open: the same refusal, nothing written.
TEST(SafeResults, ADeviceNamedAsAResultIsRefused)
{
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    LineFile file;
    file.Bind(device);
    try {
        file.Create();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 5);
    }
    EXPECT_FALSE(file.IsOpen());

    // Nothing there when looked at; the device by the time it is opened.
    struct SwappedCalls : FaultyCalls {
        std::string device;
        sys::Handle Open(const char* path, sys::OpenMode mode) override
        {
            return FaultyCalls::Open(mode == sys::OpenMode::Write ? device.c_str() : path, mode);
        }
    } calls;
    calls.device = device;
    TempDir dir;
    file.Bind(dir / "result");
    try {
        file.Create();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 5);
    }
    EXPECT_EQ(calls.CountOf(Call::Write), 0);
    EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// Where a repair reads each of its inputs: the roles a planted name can take.
struct InputRole {
    const char* name;
    const Repair& repair;
    std::function<void(const TempDir& dir, const std::string& planted)> run;
    std::function<std::string(const TempDir& dir, const std::string& planted)> result;
};

const InputRole kInputRoles[] = {
    {"IMAGE", kRepairs[0], [](const TempDir& dir, const std::string& at) { kRepairs[0].run(dir, at); },
     [](const TempDir&, const std::string& at) { return ImageOutputName(at); }},
    {"IMAGE", kRepairs[1], [](const TempDir& dir, const std::string& at) { kRepairs[1].run(dir, at); },
     [](const TempDir&, const std::string& at) { return StructOutputName(at); }},
    {"IMAGE", kRepairs[3], [](const TempDir& dir, const std::string& at) { kRepairs[3].run(dir, at); },
     [](const TempDir&, const std::string& at) { return ImageOutputName(at); }},
    {"backup", kRepairs[0], [](const TempDir& dir, const std::string& at) { RestoreFromBackup(dir / "image", at, nullptr); },
     [](const TempDir& dir, const std::string&) { return ImageOutputName(dir / "image"); }},
    {"old STRUCT", kRepairs[2], [](const TempDir& dir, const std::string& at) { RebuildStruct(dir / "image", at, nullptr); },
     [](const TempDir& dir, const std::string&) { return StructOutputName(dir / "image"); }},
};

// The table, which the other inputs are opened as.
const InputRole kTableRole = {"table", kRepairs[3],
                              [](const TempDir& dir, const std::string& at) {
                                  TTable table;
                                  table.SetTableName(at);
                                  table.Open();
                                  RestoreFromTable(table, dir / "image", "aModel", {});
                              },
                              [](const TempDir& dir, const std::string&) { return ImageOutputName(dir / "image"); }};

// What may be given as an input that is no file: each is refused at once,
// before a byte of it is read, with the words the table uses, and nothing is
// created. A writer that holds a FIFO and never writes, or a device that
// never ends, would otherwise hold the run for ever: a watchdog guards it.
struct PlantedInput {
    const char* name;
    // Makes it at `at` (or names it: the name to use); "" when it cannot be made here.
    std::function<std::string(const std::string& at)> plant;
};

#ifndef _WIN32
int fifoWriter = -1;  // the writer end of the FIFO that never writes, while it is planted

std::string PlantedSocket(const std::string& at)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || at.size() >= sizeof address.sun_path) return "";
    at.copy(address.sun_path, at.size());
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);  // the name stays
    return bound ? at : "";
}
#endif

const PlantedInput kPlantedInputs[] = {
#ifdef _WIN32
    {"NUL", [](const std::string&) { return std::string("NUL"); }},
    {"COM1", [](const std::string&) { return std::string("COM1"); }},
    {"AUX.txt in a folder", [](const std::string& at) { return fs::path(at).parent_path().string() + "\\AUX.txt"; }},
    {"con", [](const std::string&) { return std::string("con"); }},
    {"CON: with its colon", [](const std::string&) { return std::string("CON:"); }},
#else
    {"FIFO", [](const std::string& at) { return ::mkfifo(at.c_str(), 0666) == 0 ? at : ""; }},
    {"FIFO with a writer that never writes",
     [](const std::string& at) {
         if (::mkfifo(at.c_str(), 0666) != 0) return std::string();
         fifoWriter = ::open(at.c_str(), O_RDWR);
         return fifoWriter >= 0 ? at : "";
     }},
    {"link to /dev/zero", [](const std::string& at) { return SymbolicLink("/dev/zero", at) ? at : ""; }},
    {"folder", [](const std::string& at) { return ::mkdir(at.c_str(), 0777) == 0 ? at : ""; }},
    {"socket", PlantedSocket},
#endif
};

TEST(SafeResults, AnInputThatIsNoFileIsRefusedBeforeAByteIsRead)
{
    std::vector<const InputRole*> roles{&kTableRole};
    for (const InputRole& role : kInputRoles) roles.push_back(&role);
    for (const InputRole* rolePointer : roles) {
        const InputRole& role = *rolePointer;
        for (const PlantedInput& planted : kPlantedInputs) {
            SCOPED_TRACE(std::string(role.repair.name) + ", " + role.name + ": " + planted.name);
            TempDir dir;
            WriteInputs(dir);
            const std::string name = planted.plant(dir / "planted");
            ASSERT_FALSE(name.empty()) << "could not be planted";
            const std::string result = role.result(dir, name);
            const bool resultThere = fs::exists(FileSystemPath(result));
            {
                const testing::Watchdog watchdog(std::string(role.name) + " " + planted.name);
                FaultyCalls calls;
                calls.ReadsOf(name);
                try {
                    role.run(dir, name);
                    ADD_FAILURE() << "no error";
                } catch (const EInOutError& error) {
                    EXPECT_EQ(error.Message(), kNotAFileMessage);
                    EXPECT_EQ(error.FileConcerned(), name);
                } catch (const EDBEngineError& error) {
                    EXPECT_EQ(error.Message(), std::string(kNotAFileMessage) + "\nFile: " + name);
                }
                EXPECT_EQ(calls.OpenedAs(name), sys::kNoHandle) << "opened";
                EXPECT_EQ(calls.CountOf(Call::Read), 0);
            }
            EXPECT_EQ(fs::exists(FileSystemPath(result)), resultThere);
            EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
#ifndef _WIN32
            if (fifoWriter >= 0) ::close(std::exchange(fifoWriter, -1));
#endif
        }
    }
}

#ifdef _WIN32
// A device's name in a folder of a drive (AUX.txt) is a file's own name on a
// share: \\server\share\AUX.txt, the IMAGE, and NUL.bak, its backup, are read
// as the files they are. Wine keeps a share as a folder of its prefix
// (dosdevices\unc\SERVER\SHARE); elsewhere there is no share to use.
TEST(SafeResults, ADeviceNameOnAShareIsAFile)
{
    const char* prefix = std::getenv("WINEPREFIX");
    if (!prefix) GTEST_SKIP() << "no share to write to";
    TempDir dir;  // its own name keeps shares of tests run at once apart
    const std::string share = dir.Path().filename().string();
    const fs::path folder = fs::path(std::string("Z:") + prefix) / "dosdevices" / "unc" / "tarvel-test" / share;
    fs::create_directories(folder);
    // The test's own files go through the prefix's folder, in the long form
    // that takes AUX.txt for a file: only the repair is given the share's names.
    const auto there = [&](const char* name) { return "\\\\?\\" + (folder / name).make_preferred().string(); };
    WriteBytes(there("AUX.txt"), "3 ; 000000000000 ; Disk\r\n");
    WriteBytes(there("NUL.bak"), "3 ; 000000004711 ; Disk\r\n");
    const std::string at = "\\\\tarvel-test\\" + share + "\\";
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] {
        std::error_code ignored;
        for (const char* name : {"AUX.txt", "NUL.bak", "AUX.txt.new"}) fs::remove(FileSystemPath(there(name)), ignored);
        fs::remove(folder, ignored);
    }};

    RestoreFromBackup(at + "AUX.txt", at + "NUL.bak", nullptr);

    EXPECT_EQ(ReadBytes(there("AUX.txt.new")), "3 ; 000000004711 ; Disk ***\r\n");
}
#endif

#ifndef _WIN32
// An input cut short, grown or replaced under its name while it is read (at
// its second read, through the seam): the run fails naming it, and the
// earlier result stays. (On Windows no other program may write or rename a
// file a line file reads.)
TEST(SafeResults, AnInputChangedWhileItIsReadFailsTheRun)
{
    struct Change {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const Change changes[] = {
        {"shortened", [](const std::string& path) { fs::resize_file(path, 100); }},
        {"lengthened", [](const std::string& path) { std::ofstream(path, std::ios::app) << "3 ; u ; more\r\n"; }},
        {"replaced",
         [](const std::string& path) {
             WriteBytes(path + ".other", LargeImage());
             fs::rename(path + ".other", path);
         }},
    };
    for (const InputRole& role : kInputRoles) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(role.repair.name) + ", " + role.name + " " + change.name);
            TempDir dir;
            WriteInputs(dir);
            const std::string input = dir / "changing";
            WriteBytes(input, LargeImage());
            const std::string output = role.result(dir, input);
            WriteBytes(output, "earlier result\r\n");
            FaultyCalls calls;
            int reads = 0;
            calls.BeforeRead([&](sys::Handle fd) {
                if (fd == calls.OpenedAs(input) && ++reads == 2) change.make(input);
            });
            try {
                role.run(dir, input);
                ADD_FAILURE() << "no error";
            } catch (const EInOutError& error) {
                EXPECT_EQ(error.ErrorCode(), kChangedWhileReadCode);
                EXPECT_EQ(error.Message().rfind(kChangedWhileReadMessage, 0), 0u) << error.Message();
                EXPECT_EQ(error.FileConcerned(), input);
            }
            EXPECT_TRUE(ReadBytes(output) == "earlier result\r\n") << "the earlier result was replaced";
            EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
        }
    }
}
#endif

// A name planted at the result's name while the run wrote, where nothing
// stood when it began: the rename does not replace it, and the run ends with
// "File access denied" as when it stood there from the start.
TEST(SafeResults, WhatWasPlantedAtAnEmptyNameDuringTheRunIsNotReplaced)
{
    for (const Repair& repair : kRepairs) {
        SCOPED_TRACE(repair.name);
        TempDir dir;
        const std::string image = WriteInputs(dir);
        const std::string output = repair.outputName(image);
        FaultyCalls calls;
        calls.BeforeRename([&](const char*, const char* to) {
            if (to == output) WriteBytes(output, "planted\r\n");
        });
        try {
            repair.run(dir, image);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Message(), "File access denied");
        }
        EXPECT_EQ(ReadBytes(output), "planted\r\n");
        EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
    }
}

// An earlier result that nobody may write is not replaced, not even when
// the run has rights over every file (root; an administrator on Windows).
TEST(SafeResults, AReadOnlyEarlierResultIsRefusedForEveryUser)
{
    for (const Repair& repair : kRepairs) {
        SCOPED_TRACE(repair.name);
        TempDir dir;
        const std::string image = WriteInputs(dir);
        const std::string output = repair.outputName(image);
        WriteBytes(output, "earlier result\r\n");
        fs::permissions(FileSystemPath(output), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        try {
            repair.run(dir, image);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Message(), "File access denied");
        }
        EXPECT_EQ(ReadBytes(output), "earlier result\r\n");
        EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
        fs::permissions(FileSystemPath(output), fs::perms::owner_write, fs::perm_options::add);
    }
}

#ifndef _WIN32
// Sets the umask for a test and puts the earlier one back.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

// While the lines go in, nobody but the owner can reach the temporary file
// (on POSIX it is in a private folder); the final rights come with the rename.
TEST(SafeResults, TheTemporaryFileIsTheOwnersAloneUntilItIsWhole)
{
    const Umask mask(022);
    constexpr auto kOthers = fs::perms::group_all | fs::perms::others_all;
    for (const Repair& repair : kRepairs) {
        SCOPED_TRACE(repair.name);
        TempDir dir;
        const std::string image = WriteInputs(dir);
        FaultyCalls calls;
        int writesSeen = 0;
        calls.BeforeWrite([&](sys::Handle) {
            for (const auto& name : TemporaryFilesIn(dir.Path())) {
                ++writesSeen;
                EXPECT_EQ(fs::status(dir.Path() / name).permissions() & kOthers, fs::perms::none);
            }
        });
        repair.run(dir, image);
        EXPECT_GE(writesSeen, 2);
        EXPECT_EQ(fs::status(repair.outputName(image)).permissions() & fs::perms::all, fs::perms(0644));
    }
}

// The access list of a file as getfacl shows it, without its header; empty
// where the file system keeps none.
std::string AccessList(const std::string& path)
{
    std::string text;
    if (FILE* pipe = ::popen(("getfacl -cn '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        ::pclose(pipe);
    }
    return text;
}

// Whether that user can open the file for reading: a child takes the user's
// identity (root only).
bool UserCanRead(const std::string& path, uid_t user)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "could not become user " << user;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A result gets exactly the rights of a new file made in its folder at the
// same moment, access list included, umask or the folder's default list
// deciding; an earlier result of the user's own gives its mode. A colleague
// whom the folder's list lets in reads the result, never the temporary file;
// a third user reads neither.
TEST(SafeResults, AResultHasTheRightsOfANewFileInItsFolder)
{
    constexpr uid_t kColleague = 65534;  // given rights by the folder's default list
    constexpr uid_t kThirdUser = 65533;  // given none
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        mode_t umask;
        const char* defaultList;  // setfacl -d -m; nullptr: none
        std::optional<mode_t> earlier;
    };
    const Case cases[] = {
        {"umask 077", 077, nullptr, std::nullopt},
        {"umask 000", 000, nullptr, std::nullopt},
        {"default access list", 022, "u:65534:rw-,o::---", std::nullopt},
        {"default access list, earlier result 0640", 000, "u:65534:rw-,o::---", 0640},
        {"earlier result 0640, umask 000", 000, nullptr, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir / "shared";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        if (c.defaultList &&
            std::system(("setfacl -d -m " + std::string(c.defaultList) + " '" + folder + "' 2>/dev/null").c_str()) != 0) {
            std::printf("[  SKIPPED ] %s: the file system keeps no access lists\n", c.name);
            continue;
        }
        const Umask mask(c.umask);
        const std::string output = folder + "/result";
        if (c.earlier) {
            WriteBytes(output, "earlier\r\n");
            ASSERT_EQ(::chmod(output.c_str(), *c.earlier), 0);
        }
        FaultyCalls calls;
        LineFile file;
        file.Bind(output);
        file.Create();
        calls.BeforeWrite([&](sys::Handle) {
            if (!root || !c.defaultList) return;
            EXPECT_FALSE(UserCanRead(file.TemporaryName(), kColleague));
            EXPECT_FALSE(UserCanRead(file.TemporaryName(), kThirdUser));
        });
        file.WriteLine("new");
        file.Close();

        const std::string reference = folder + "/new file";
        const int fd = ::open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        ::close(fd);
        if (c.earlier) {
            ASSERT_EQ(::chmod(reference.c_str(), *c.earlier), 0);
        }
        struct stat made {}, expected {};
        ASSERT_EQ(::stat(output.c_str(), &made), 0);
        ASSERT_EQ(::stat(reference.c_str(), &expected), 0);
        EXPECT_EQ(made.st_mode & 07777, expected.st_mode & 07777);
        EXPECT_EQ(AccessList(output), AccessList(reference));
        if (root && c.defaultList) {
            EXPECT_TRUE(UserCanRead(output, kColleague));
            EXPECT_FALSE(UserCanRead(output, kThirdUser));
        }
    }
}

// The result's rights: those of an earlier result that belongs to this user,
// never a set-ID or sticky bit; those of any new file otherwise.
TEST(SafeResults, RightsComeOnlyFromAnEarlierResultOfTheSameUser)
{
    const Umask mask(027);
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::optional<mode_t> earlier;  // none: nothing there before
        enum { Own, OthersFaked, OthersReal, OthersLinkReal } owner;
        mode_t expected;
    };
    const Case cases[] = {
        {"nothing there", std::nullopt, Case::Own, 0640},
        {"own, private", 0600, Case::Own, 0600},
        {"own, open to all", 0666, Case::Own, 0666},
        {"own, set-ID and sticky", 07777, Case::Own, 0777},
        {"another user's, set-ID (faked)", 06777, Case::OthersFaked, 0640},
        {"another user's, set-ID", 06777, Case::OthersReal, 0640},
        {"another user's link to an own file", 0666, Case::OthersLinkReal, 0640},
    };
    for (const Case& c : cases) {
        const bool needsRoot = c.owner == Case::OthersReal || c.owner == Case::OthersLinkReal;
        if (needsRoot && !root) continue;  // only root can give a file away
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string output = dir / "result";
        const std::string earlier = c.owner == Case::OthersLinkReal ? dir / "own" : output;
        if (c.earlier) {
            WriteBytes(earlier, "earlier\r\n");
            ASSERT_EQ(::chmod(earlier.c_str(), *c.earlier), 0);
        }
        if (c.owner == Case::OthersReal) {
            ASSERT_EQ(::chown(output.c_str(), 65534, 65534), 0);
        }
        if (c.owner == Case::OthersLinkReal) {
            ASSERT_TRUE(SymbolicLink(earlier, output));
            ASSERT_EQ(::lchown(output.c_str(), 65534, 65534), 0);
        }
        FaultyCalls calls;
        if (c.owner == Case::OthersFaked) calls.OwnedByOthers();
        LineFile file;
        file.Bind(output);
        file.Create();
        file.WriteLine("new");
        file.Close();
        struct stat info {};
        ASSERT_EQ(::lstat(output.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, c.expected);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
}

// A result that replaces an earlier one keeps its access rights, whatever
// the repair: a private result stays private.
TEST(SafeResults, AReplacedResultKeepsItsAccessRights)
{
    for (const Repair& repair : kRepairs) {
        for (const auto rights : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
            SCOPED_TRACE(std::string(repair.name) + ", rights " + std::to_string(static_cast<int>(rights)));
            TempDir dir;
            const std::string image = WriteInputs(dir);
            const std::string output = repair.outputName(image);
            WriteBytes(output, "earlier result\r\n");
            fs::permissions(output, rights);
            repair.run(dir, image);
            EXPECT_NE(ReadBytes(output), "earlier result\r\n");
            EXPECT_EQ(fs::status(output).permissions() & fs::perms::all, rights);
        }
    }
}
#endif

}  // namespace
}  // namespace tarvel
