#pragma once
// Shared by the tests: a temporary folder removed with everything in it, and
// whole-file read and write of bytes. Names are UTF-8, as the program keeps them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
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

// The bytes of a file of these lines, each ended by CR LF.
inline std::string Lines(std::initializer_list<std::string> lines)
{
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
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
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The UTF-8 name of an entry of the folder.
    std::string operator/(const std::string& name) const { return Utf8Name(path_ / sys::FileSystemPath(name)); }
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
