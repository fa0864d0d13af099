#pragma once
// Tests write Cyrillic expectations as UTF-8 literals; the data is
// Windows-1251. Conversion both ways through the system's converter.

#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace tarvel::testing {

#ifdef _WIN32
inline std::string Recode(const std::string& text, UINT from, UINT to)
{
    if (text.empty()) return text;
    std::wstring wide(text.size(), L'\0');
    const int wideLength = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                               wide.data(), static_cast<int>(wide.size()));
    if (wideLength <= 0) throw std::runtime_error("not convertible: " + text);
    std::string out(text.size() * 3, '\0');
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(to, 0, wide.data(), wideLength, out.data(), static_cast<int>(out.size()),
                                           nullptr, to == CP_UTF8 ? nullptr : &usedDefault);
    if (length <= 0 || usedDefault) throw std::runtime_error("not convertible: " + text);
    out.resize(static_cast<size_t>(length));
    return out;
}
inline std::string Cp1251FromUtf8(const std::string& utf8) { return Recode(utf8, CP_UTF8, 1251); }
inline std::string Utf8FromCp1251(const std::string& cp1251) { return Recode(cp1251, 1251, CP_UTF8); }
#else
inline std::string Recode(const std::string& text, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    std::string out(text.size() * 3, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("not convertible: " + text);
    out.resize(out.size() - outLeft);
    return out;
}
inline std::string Cp1251FromUtf8(const std::string& utf8) { return Recode(utf8, "UTF-8", "CP1251"); }
inline std::string Utf8FromCp1251(const std::string& cp1251) { return Recode(cp1251, "CP1251", "UTF-8"); }
#endif

}  // namespace tarvel::testing
