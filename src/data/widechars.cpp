#ifdef _WIN32

#include "data/widechars.h"

#include <windows.h>

namespace tarvel::sys {

namespace {
bool Convert(std::string_view text, DWORD flags, std::wstring& out)
{
    out.clear();
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, flags, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    out.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_UTF8, flags, text.data(), size, out.data(), length);
    return true;
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";  // a device's name, never a file's
}  // namespace

bool Utf16FromUtf8(std::string_view text, std::wstring& out)
{
    if (Convert(text, MB_ERR_INVALID_CHARS, out)) return true;
    out.clear();
    return false;
}

std::wstring WideFromUtf8(std::string_view text)
{
    std::wstring out;
    Convert(text, 0, out);
    return out;
}

std::string Utf8FromWide(std::wstring_view text)
{
    std::string out;
    if (text.empty()) return out;
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return out;
    out.resize(static_cast<size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

bool SystemFileName(const char* name, std::wstring& out)
{
    if (!Utf16FromUtf8(name, out)) return false;
    if (out.starts_with(kLongPrefix) || out.starts_with(kDevicePrefix)) return true;
    // The limit holds for the whole name the system builds: a relative name
    // may be short and still pass it once the working folder is put before it.
    // The \\?\ form is taken as it stands: "/", "." and ".." are resolved first.
    const DWORD length = GetFullPathNameW(out.c_str(), 0, nullptr, nullptr);
    if (length == 0) return true;  // the call that uses the name reports the failure
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(out.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return true;
    full.resize(written);
    if (out.size() < MAX_PATH && full.size() < MAX_PATH) return true;
    if (full.starts_with(kLongPrefix) || full.starts_with(kDevicePrefix)) {
        out = full;
    } else if (full.starts_with(kUncPrefix)) {
        out = std::wstring(kLongPrefix) + L"UNC\\" + full.substr(kUncPrefix.size());
    } else {
        out = std::wstring(kLongPrefix) + full;
    }
    return true;
}

}  // namespace tarvel::sys

#endif  // _WIN32
