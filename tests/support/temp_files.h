#pragma once
// Shared by the tests: a temporary folder removed with everything in it, and
// whole-file read and write of bytes. Names are UTF-8, as the program keeps them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/syscalls.h"
#ifdef _WIN32
#include "data/widechars.h"
#endif

namespace tarvel::testing {

// The UTF-8 name of a path.
inline std::string Utf8Name(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// The path object of a UTF-8 file name.
inline std::filesystem::path FileSystemPath(std::string_view name)
{
#ifdef _WIN32
    return sys::WideFromUtf8(name);
#else
    return std::filesystem::path(name);
#endif
}

// The bytes of a file of these lines, each ended by CR LF.
inline std::string Lines(std::initializer_list<std::string> lines)
{
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

// A folder's path that reaches everything under it, however long the names
// inside (on Windows the long form, \\?\ before the absolute name).
inline std::filesystem::path WholePath(const std::filesystem::path& folder)
{
#ifdef _WIN32
    const std::wstring name = std::filesystem::absolute(folder).wstring();
    return name.starts_with(L"\\\\") ? name : L"\\\\?\\" + name;
#else
    return folder;
#endif
}

class TempDir {
public:
    TempDir()
    {
        std::random_device seed;
        std::mt19937_64 random(seed());
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = base / ("tarvel-" + std::to_string(random() % 1000000000000ULL));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
        }
        if (path_.empty()) ADD_FAILURE() << "no temporary folder could be made";
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(WholePath(path_), ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The UTF-8 name of an entry of the folder.
    std::string operator/(const std::string& name) const { return Utf8Name(path_ / FileSystemPath(name)); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The path object of a UTF-8 name as the system takes it (on Windows a long
// name in the \\?\ form), so that the helpers reach any file the program can.
inline std::filesystem::path SystemPath(const std::string& name)
{
#ifdef _WIN32
    std::wstring wide;
    sys::SystemFileName(name.c_str(), wide);
    return wide;
#else
    return name;
#endif
}

inline void MakeFolder(const std::string& name) { std::filesystem::create_directory(SystemPath(name)); }

// Folders as Russian users have them, made in `base`: Cyrillic names with
// blanks, the first short, the second one whose whole name passes 300
// characters. Their UTF-8 names.
inline std::vector<std::string> RussianFolders(const std::string& base)
{
    const auto characters = [](const std::string& utf8) {
        return std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    std::string shortOne = base + "/Мои документы";
    MakeFolder(shortOne);
    shortOne += "/Тарвел данные";
    MakeFolder(shortOne);
    std::string longOne = base + "/Рабочий стол";
    MakeFolder(longOne);
    while (characters(longOne) <= 300) {
        longOne += "/Копия данных склада за прошлый год";
        MakeFolder(longOne);
    }
    return {shortOne, longOne};
}

// The files of a folder that a run writes before its result is whole.
inline std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".partial-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(SystemPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // a fixture not written as asked would make the test's later failure a puzzle
    if (!out) ADD_FAILURE() << "could not write " << path;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(SystemPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tarvel::testing
