// The data layer on the system's files: names beyond ASCII, and on Windows
// the system's own rules, which the seam relies on there: both separators,
// sharing with other programs, binary standard handles.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/dbf_io.h"
#include "data/errors.h"
#include "data/linefile.h"
#include "data/table.h"
#include "linefile_support.h"
#include "repairs/check.h"
#include "repairs/rebuild_struct.h"
#include "repairs/restore_backup.h"

#ifdef _WIN32
#include <windows.h>

#include "data/widechars.h"
#else
#include <unistd.h>
#endif

namespace tarvel {
namespace {

using testing::Call;
using testing::FaultyCalls;
using testing::MakeFolder;
using testing::RussianFolders;
using testing::Utf8Name;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::string Fixture(const std::string& file) { return std::string(TARVEL_FIXTURES_DIR) + "/dbf/basic/" + file; }

int ErrorCodeOf(LineFile& file, void (LineFile::*step)())
{
    try {
        (file.*step)();
    } catch (const EInOutError& error) {
        return error.ErrorCode();
    }
    return 0;
}

// Names are UTF-8 inside the program, whatever the system's code page.
TEST(SystemFiles, CyrillicNames)
{
    TempDir dir;
    const std::string folder = dir / "Инвентарь 2026";
    MakeFolder(folder);
    const std::string image = folder + "/образ.001";
    WriteBytes(image, "1 ; u ; A\r\n2 ; u ; B\r\n");

    RebuildStruct(image, "", nullptr);
    EXPECT_EQ(StructOutputName(image), folder + "/struct.new");
    EXPECT_EQ(ReadBytes(folder + "/struct.new"), "A\r\n\tB\r\n");

    LineFile missing;
    missing.Bind(folder + "/нет такого");
    EXPECT_EQ(ErrorCodeOf(missing, &LineFile::OpenRead), 2);

    WriteBytes(folder + "/другая.dbf", ReadBytes(Fixture("other.dbf")));
    WriteBytes(folder + "/другая.mdx", ReadBytes(Fixture("other.mdx")));
    TTable table;
    table.SetTableName(folder + "/другая.dbf");
    table.Open();
    table.First();
    EXPECT_FALSE(table.Eof());
}

std::vector<std::pair<std::string, sys::FileKind>> Listing(const std::string& folder)
{
    std::vector<sys::FolderEntry> entries;
    EXPECT_EQ(sys::SystemCalls().ListFolder(folder.c_str(), entries), 0) << folder;
    std::vector<std::pair<std::string, sys::FileKind>> listing;
    for (const auto& entry : entries) listing.emplace_back(entry.name, entry.kind);
    std::sort(listing.begin(), listing.end());
    return listing;
}

// A folder's names come whole, in Cyrillic too, each with the kind of what
// it leads to (a link followed), in short folders and past 260 characters.
TEST(SystemFiles, FoldersAreListedWithTheKindOfEachName)
{
    TempDir dir;
    for (const std::string& folder : RussianFolders(Utf8Name(dir.Path()))) {
        SCOPED_TRACE(folder.size());
        WriteBytes(folder + "/struct.old", "");
        WriteBytes(folder + "/Склад.dbf", "x");
        MakeFolder(folder + "/Старые копии");
        std::vector<std::pair<std::string, sys::FileKind>> expected = {
            {"struct.old", sys::FileKind::Regular},
            {"Склад.dbf", sys::FileKind::Regular},
            {"Старые копии", sys::FileKind::Folder},
        };
#ifndef _WIN32
        ASSERT_EQ(symlink((folder + "/Склад.dbf").c_str(), (folder + "/ссылка").c_str()), 0);
        ASSERT_EQ(symlink("нет такого", (folder + "/битая ссылка").c_str()), 0);
        expected.insert(expected.end(), {{"ссылка", sys::FileKind::Regular}, {"битая ссылка", sys::FileKind::Other}});
#endif
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listing(folder), expected);
    }
    std::vector<sys::FolderEntry> entries;
    EXPECT_EQ(sys::SystemCalls().ListFolder((dir / "нет такой папки").c_str(), entries), -1);
    EXPECT_TRUE(sys::IsMissingFile(sys::LastFailure()));
}

// Absolute names as the window shows a folder: "." and ".." resolved as
// written, the system's separators, and a long name whole.
TEST(SystemFiles, AbsoluteNames)
{
    TempDir dir;
    const std::string longFolder = RussianFolders(Utf8Name(dir.Path()))[1];
    const auto absolute = [](const std::string& name) {
        std::string full;
        EXPECT_EQ(sys::SystemCalls().AbsoluteName(name.c_str(), full), 0) << name;
        return full;
    };
    std::string current = absolute(".");
#ifdef _WIN32
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\data\\.\\old\\..\\image.001", "C:\\data\\image.001"},
        {"C:/Мои документы/image.001", "C:\\Мои документы\\image.001"},
        {"image.001", current + "\\image.001"},
    };
    std::string longName = longFolder + "/image.001";
    std::replace(longName.begin(), longName.end(), '/', '\\');
#else
    const std::pair<std::string, std::string> cases[] = {
        {"/data/./old/../image.001", "/data/image.001"},
        {"//Мои документы//image.001", "/Мои документы/image.001"},
        {"/..", "/"},
        {"old/../image.001", current + "/image.001"},
    };
    const std::string longName = longFolder + "/image.001";
#endif
    for (const auto& [name, full] : cases) EXPECT_EQ(absolute(name), full);
    EXPECT_EQ(absolute(longFolder + "/./image.001"), longName);
}

// The STRUCT file beside an IMAGE file and the table's index are found in
// Russian folders, however long; a listing that fails finds neither.
TEST(SystemFiles, RussianFoldersHoldTheStructFileAndTheIndex)
{
    TempDir dir;
    for (const std::string& folder : RussianFolders(Utf8Name(dir.Path()))) {
        SCOPED_TRACE(folder.size());
        WriteBytes(folder + "/image.001", "1 ; u ; A\r\n");
        WriteBytes(folder + "/struct.old", "A\r\n");
        WriteBytes(folder + "/склад.dbf", ReadBytes(Fixture("other.dbf")));
        WriteBytes(folder + "/СКЛАД.mdx", ReadBytes(Fixture("other.mdx")));
        EXPECT_EQ(FindStructBeside(folder + "/image.001"), folder + "/struct.old");
#ifdef _WIN32
        // Letter case beyond ASCII is the file system's to ignore; the folder's spelling is kept.
        EXPECT_EQ(dbf::FindProductionIndex(folder + "/склад.dbf"), folder + "/СКЛАД.mdx");
#else
        EXPECT_EQ(dbf::FindProductionIndex(folder + "/склад.dbf"), std::nullopt);
#endif
        WriteBytes(folder + "/Остатки.DBF", ReadBytes(Fixture("other.dbf")));
        WriteBytes(folder + "/Остатки.Mdx", ReadBytes(Fixture("other.mdx")));
        EXPECT_EQ(dbf::FindProductionIndex(folder + "/Остатки.DBF"), folder + "/Остатки.Mdx");
        TTable table;
        table.SetTableName(folder + "/Остатки.DBF");
        table.Open();
        EXPECT_FALSE(table.Eof());
        table.Close();

        FaultyCalls calls;
        calls.FailAt(Call::ListFolder, 1, testing::kIoFailure);
        EXPECT_EQ(FindStructBeside(folder + "/image.001"), "");
        calls.FailAt(Call::ListFolder, 1, testing::kIoFailure);
#ifdef _WIN32
        EXPECT_EQ(dbf::FindProductionIndex(folder + "/Остатки.DBF"), folder + "/Остатки.mdx");
#else
        EXPECT_EQ(dbf::FindProductionIndex(folder + "/Остатки.DBF"), std::nullopt);
#endif
    }
}

#ifdef _WIN32

// The names the system calls take: UTF-16, and long ones whole in the long
// form (\\?\ before the name), with what that form leaves as it stands
// resolved first.
TEST(WindowsFiles, SystemFileNames)
{
    const std::string part(60, 'd');
    const std::wstring widePart(60, L'd');
    const std::string longTail = part + "\\" + part + "/" + part + "\\..\\" + part + "\\" + part + "\\x.txt";
    const std::wstring resolvedTail = widePart + L"\\" + widePart + L"\\" + widePart + L"\\" + widePart + L"\\x.txt";
    // A relative name that is short itself but long once joined to the working folder.
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    if (!folder.ends_with(L'\\')) folder += L'\\';
    const std::string relative = part + "\\" + part + "\\" + part + "\\" + part + "\\x.txt";
    const std::wstring wideRelative = widePart + L"\\" + widePart + L"\\" + widePart + L"\\" + widePart + L"\\x.txt";
    const std::string device = "\\\\.\\" + std::string(300, 'p');
    struct Case {
        std::string name;
        bool valid;
        std::wstring expected;
    };
    const Case cases[] = {
        {relative, true, L"\\\\?\\" + folder + wideRelative},
        {device, true, L"\\\\.\\" + std::wstring(300, L'p')},  // a device's name stays as it stands
        {"C:\\data\\image.001", true, L"C:\\data\\image.001"},
        {"C:/data/\xD0\x94\xD0\xB0.txt", true, L"C:/data/\x0414\x0430.txt"},  // short: as it stands
        {"C:\\" + longTail, true, L"\\\\?\\C:\\" + resolvedTail},
        {"\\\\server\\share\\" + longTail, true, L"\\\\?\\UNC\\server\\share\\" + resolvedTail},
        {"\\\\?\\C:\\" + part + "\\" + part + "\\" + part + "\\" + part + "\\" + part, true,
         L"\\\\?\\C:\\" + widePart + L"\\" + widePart + L"\\" + widePart + L"\\" + widePart + L"\\" + widePart},
        {"C:\\bad\xC0name", false, L""},
    };
    for (const Case& c : cases) {
        std::wstring name;
        EXPECT_EQ(sys::SystemFileName(c.name.c_str(), name), c.valid) << c.name;
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(WindowsFiles, BothSeparatorsWork)
{
    TempDir dir;
    const std::string root = testing::Utf8Name(dir.Path());  // with "\"
    MakeFolder(root + "\\data");
    for (const std::string& image : {root + "\\data\\image", root + "/data/image", root + "\\data/image"}) {
        SCOPED_TRACE(image);
        WriteBytes(image, "1 ; u ; A\r\n");
        RebuildStruct(image, "", nullptr);
        EXPECT_EQ(ReadBytes(root + "\\data\\struct.new"), "A\r\n");
        std::filesystem::remove(testing::SystemPath(root + "\\data\\struct.new"));
    }
    EXPECT_FALSE(std::filesystem::exists(testing::SystemPath(root + "\\struct.new")));
}

// The share modes are the system's: another program that writes a file keeps
// a line file from reading it, and one that reads (sharing writers, as most
// do) may go on while a line file writes, but may not write itself.
TEST(WindowsFiles, SharingWithOtherPrograms)
{
    TempDir dir;
    const std::string name = dir / "data";
    WriteBytes(name, "x\r\n");
    const auto otherProgram = [&](DWORD access) {
        return CreateFileW(testing::FileSystemPath(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    };

    HANDLE writer = otherProgram(GENERIC_WRITE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    LineFile file;
    file.Bind(name);
    EXPECT_EQ(ErrorCodeOf(file, &LineFile::OpenRead), 32);
    EXPECT_EQ(ErrorCodeOf(file, &LineFile::Create), 32);
    CloseHandle(writer);

    file.Create();
    HANDLE reader = otherProgram(GENERIC_READ);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    EXPECT_EQ(otherProgram(GENERIC_WRITE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    file.Close();
}

// A result is put in place by a rename over the earlier one; while another
// program holds the earlier result open without letting it be deleted, the
// rename fails, the earlier result stays and the temporary file goes.
TEST(WindowsFiles, AnEarlierResultHeldElsewhereIsKept)
{
    TempDir dir;
    const std::string name = dir / "image.new";
    WriteBytes(name, "earlier\r\n");
    HANDLE reader = CreateFileW(testing::FileSystemPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    LineFile result;
    result.Bind(name);
    result.Create();
    result.WriteLine("new");
    EXPECT_EQ(ErrorCodeOf(result, &LineFile::Close), 5);
    CloseHandle(reader);
    EXPECT_EQ(ReadBytes(name), "earlier\r\n");
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.Path()).empty());

    result.Create();  // with nobody holding it, the result replaces it
    result.WriteLine("new");
    result.Close();
    EXPECT_EQ(ReadBytes(name), "new\r\n");
}

// The names the system takes for devices, in any folder, are refused as
// inputs without being opened; names that only look like them are files.
TEST(WindowsFiles, DeviceNamesAreNoInputs)
{
    TempDir dir;
    FaultyCalls calls;
    for (const std::string name : {"nul", "NUL.txt", "com9.log", "Con ", "lpt1", "Aux.tar.gz", "PRN", "conin$",
                                   "\\\\.\\COM1"}) {
        SCOPED_TRACE(name);
        LineFile file;
        file.Bind(name.starts_with("\\") ? name : dir / name);
        EXPECT_EQ(ErrorCodeOf(file, &LineFile::OpenRead), kNotAFileCode);
    }
    EXPECT_EQ(calls.CountOf(Call::Open), 0);
    for (const std::string name : {"COM10", "nul_", "auxiliary.txt", "con-fig", "LPT"}) {
        SCOPED_TRACE(name);
        WriteBytes(dir / name, "x\r\n");
        LineFile file;
        file.Bind(dir / name);
        file.OpenRead();
        EXPECT_EQ(file.ReadLine(), "x");
    }
}

// A line file on a standard handle reads and writes its bytes unchanged:
// no CR is put before an LF, and a CR LF is not turned into LF.
TEST(WindowsFiles, StandardHandlesAreBinary)
{
    TempDir dir;
    WriteBytes(dir / "in", "a\nb\r\nc\r");
    const auto open = [&](const std::string& name, DWORD access, DWORD creation) {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
        return CreateFileW(testing::FileSystemPath(name).c_str(), access, FILE_SHARE_READ, &attributes, creation, 0,
                           nullptr);
    };
    HANDLE in = open(dir / "in", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = open(dir / "out", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE oldIn = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE oldOut = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    std::string lines;
    {
        LineFile input, output;
        input.Bind("");
        output.Bind("");
        input.OpenRead();
        output.Create();
        do {
            const std::string line = input.ReadLine();
            lines += "[" + line + "]";
            output.WriteLine(line);
        } while (!input.Eof());
        input.Close();
        output.Close();
    }
    SetStdHandle(STD_INPUT_HANDLE, oldIn);
    SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
    CloseHandle(in);
    CloseHandle(out);
    EXPECT_EQ(lines, "[a\nb][c]");
    EXPECT_EQ(ReadBytes(dir / "out"), "a\nb\r\nc\r\n");
}

#endif  // _WIN32

}  // namespace
}  // namespace tarvel
