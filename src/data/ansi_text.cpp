#include "data/ansi_text.h"

#include <array>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "data/codepage.h"

namespace tarvel {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One byte of Windows-1251 in UTF-8, from the system's converter; empty when it has none.
std::string DecodeByte(unsigned char byte)
{
    char in = static_cast<char>(byte);
#ifdef _WIN32
    wchar_t wide = 0;
    if (MultiByteToWideChar(kAnsiCodePage, MB_ERR_INVALID_CHARS, &in, 1, &wide, 1) != 1) return "";
    // The system maps the one byte the code page leaves undefined (0x98) to
    // the control character of the same number; it has no character.
    if (wide >= 0x80 && wide < 0xA0) return "";
    char out[8];
    const int count = WideCharToMultiByte(CP_UTF8, 0, &wide, 1, out, sizeof out, nullptr, nullptr);
    return count > 0 ? std::string(out, static_cast<size_t>(count)) : std::string();
#else
    static const iconv_t handle = iconv_open("UTF-8", "CP1251");
    if (handle == reinterpret_cast<iconv_t>(-1)) return "";
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    if (iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return "";
    return std::string(out, static_cast<size_t>(outPtr - out));
#endif
}

const std::array<std::string, 256>& Table()
{
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> decoded;
        for (int b = 0; b < 256; ++b) {
            decoded[b] = b < 0x80 ? std::string(1, static_cast<char>(b)) : DecodeByte(static_cast<unsigned char>(b));
            if (decoded[b].empty()) decoded[b] = kReplacement;
        }
        return decoded;
    }();
    return table;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansiText)
{
    const auto& table = Table();
    std::string out;
    out.reserve(ansiText.size() * 2);
    for (char c : ansiText) out += table[static_cast<unsigned char>(c)];
    return out;
}

}  // namespace tarvel
