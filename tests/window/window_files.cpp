#include <fstream>
#include <iterator>
#include <random>

#include "temp_files.h"
#include "window_fixture.h"

namespace tarvel::testing {

WindowTempDir::WindowTempDir()
{
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("tarvel-window-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    ADD_FAILURE() << "no temporary folder";
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(SystemPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    ASSERT_TRUE(out) << path;
    ASSERT_EQ(std::filesystem::file_size(SystemPath(path)), bytes.size());
}

std::string Read(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(SystemPath(path), error))
        return "<missing>";
    std::ifstream in(SystemPath(path), std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(SystemPath(path), error);
}

}  // namespace tarvel::testing

namespace tarvel::testing {

WindowTempDir::~WindowTempDir()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(WholePath(path_), ignored);
}

}  // namespace tarvel::testing
