// The Windows programs' version resources, read back with the system's own
// API as Explorer's properties read them: a Russian and an English block with
// the product, each program's own description, the publisher and the version;
// the program icon in both.
#ifdef _WIN32

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "data/widechars.h"
#include "tarvel_version.h"

namespace tarvel::clitest {
namespace {

// Reads a program's version resource into memory and compares its contents with the strings,
// languages and version that the program is expected to carry. The constructor fills one buffer,
// and the text and version queries look things up in it by path, so they depend on that load
// having worked. The test therefore asserts Present() before it asks anything else. The icon is
// not part of that buffer, so its check opens the file again.
class VersionInfo {
public:
    explicit VersionInfo(const std::string& program) : path_(sys::WideFromUtf8(program))
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &ignored);
        data_.resize(size);
        // A size of zero and a failed read both end in an empty buffer, which gives Present() a
        // single sign of failure.
        if (size == 0 || !GetFileVersionInfoW(path_.c_str(), 0, size, data_.data())) data_.clear();
    }
    bool Present() const { return !data_.empty(); }

    // A string of the block of that language and code page, "" when absent.
    std::string Value(const wchar_t* block, const wchar_t* name) const
    {
        // For block 040904B0 and name ProductName the key is \StringFileInfo\040904B0\ProductName.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        void* value = nullptr;
        UINT length = 0;
        // The value found points into data_, so it is not freed and must not outlive this object.
        if (!VerQueryValueW(data_.data(), key.c_str(), &value, &length) || length == 0) return "";
        return sys::Utf8FromWide(static_cast<const wchar_t*>(value));
    }

    std::wstring Translations() const
    {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &value, &length)) return L"";
        std::wstring pairs;
        const auto* words = static_cast<const WORD*>(value);
        // The length is in bytes: 8 bytes are four words, so i takes 0 and 2. The i + 1 bound
        // drops an unpaired last word.
        for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
            wchar_t pair[16];
            // Words 0x0419 and 0x04E3 print as "041904E3 ", nine characters and a terminator,
            // which fit in 16.
            swprintf(pair, 16, L"%04X%04X ", words[i], words[i + 1]);
            pairs += pair;
        }
        return pairs;
    }

    std::string FixedVersion() const
    {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return "";
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        // The fourth part, the low half of dwFileVersionLS, is left out: MS 0x00010002 and LS
        // 0x00030000 give "1.2.3".
        return std::to_string(HIWORD(fixed->dwFileVersionMS)) + '.' + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
               '.' + std::to_string(HIWORD(fixed->dwFileVersionLS));
    }

    bool HasProgramIcon() const
    {
        // Loading as a data file gives access to the resources without running the program's code.
        HMODULE module = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!module) return false;
        const bool found = FindResourceW(module, L"MAINICON", RT_GROUP_ICON) != nullptr;
        FreeLibrary(module);
        return found;
    }

private:
    std::wstring path_;
    std::string data_;
};

TEST(VersionResource, EveryProgramTellsItsProductDescriptionPublisherAndVersion)
{
    const struct Case {
        std::string path;
        std::string file;
        std::string russian;
        std::string english;
    } cases[] = {
        {TARVEL_WINDOW_PATH, "tarvel-repair.exe", "Ремонт данных Тарвела", "Tarvel data repair"},
        {TARVEL_CHECK_PATH, "tarvel-check.exe", "Проверка данных Тарвела", "Tarvel data check"},
        {TARVEL_CLI_PATH, "tarvel-repair-cli.exe", "Ремонт данных Тарвела из командной строки",
         "Tarvel data repair, command line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const VersionInfo info(c.path);
        ASSERT_TRUE(info.Present());
        // The comparison covers the order of the pairs and the space that Translations() leaves
        // after the last one.
        EXPECT_EQ(info.Translations(), L"041904E3 040904B0 ");
        EXPECT_EQ(info.FixedVersion(), TARVEL_VERSION);
        EXPECT_EQ(info.Value(L"041904E3", L"FileDescription"), c.russian);
        EXPECT_EQ(info.Value(L"040904B0", L"FileDescription"), c.english);
        // Only the description differs by language; the product name is expected in Russian in the
        // English block too.
        for (const wchar_t* block : {L"041904E3", L"040904B0"}) {
            EXPECT_EQ(info.Value(block, L"ProductName"), "Ремонт данных Тарвела");
            EXPECT_EQ(info.Value(block, L"CompanyName"), "Tarvel Repair Project");
            EXPECT_EQ(info.Value(block, L"FileVersion"), TARVEL_VERSION);
            EXPECT_EQ(info.Value(block, L"ProductVersion"), TARVEL_VERSION);
            EXPECT_EQ(info.Value(block, L"OriginalFilename"), c.file);
        }
        EXPECT_TRUE(info.HasProgramIcon());
    }
}

}  // namespace
}  // namespace tarvel::clitest

#endif  // _WIN32
