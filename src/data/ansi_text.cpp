#include "data/ansi_text.h"

#include <array>
#include <cstdint>
#include <unordered_map>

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

// The code point of the UTF-8 sequence at text[i], and its length; length 0
// for a byte that starts no whole, shortest sequence.
struct CodePoint {
    uint32_t value = 0;
    size_t length = 0;
};

CodePoint NextCodePoint(std::string_view text, size_t i)
{
    const int length = Utf8SequenceLength(text, i);
    if (length <= 0) return {};
    const auto lead = static_cast<unsigned char>(text[i]);
    uint32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    return {value, static_cast<size_t>(length)};
}

// Each character of the code page by its code point.
const std::unordered_map<uint32_t, char>& ReverseTable()
{
    static const std::unordered_map<uint32_t, char> reverse = [] {
        std::unordered_map<uint32_t, char> bytes;
        const auto& table = Table();
        for (int b = 0; b < 256; ++b) {
            if (table[b] == kReplacement) continue;  // no character to encode back
            bytes.emplace(NextCodePoint(table[b], 0).value, static_cast<char>(b));
        }
        return bytes;
    }();
    return reverse;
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

int Utf8SequenceLength(std::string_view text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    for (int k = 1; k < length; ++k) {
        if (i + static_cast<size_t>(k) >= text.size()) return -1;
        const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) return 0;
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if (k == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) ||
                       (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next >= 0x90)))
            return 0;
    }
    return length;
}

namespace {

// Encodes text into out; a character without a byte, or a byte of a broken
// sequence, becomes '?' (the result is false then), or ends the encoding when
// stopAtFirst is set.
bool EncodeAnsi(std::string_view utf8Text, std::string& out, bool stopAtFirst)
{
    const auto& reverse = ReverseTable();
    out.clear();
    out.reserve(utf8Text.size());
    bool exact = true;
    for (size_t i = 0; i < utf8Text.size();) {
        const CodePoint point = NextCodePoint(utf8Text, i);
        const auto found = point.length == 0 ? reverse.end() : reverse.find(point.value);
        if (found == reverse.end()) {
            if (stopAtFirst) return false;
            exact = false;
            out += '?';
        } else {
            out += found->second;
        }
        i += point.length == 0 ? 1 : point.length;
    }
    return exact;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8Text)
{
    std::string out;
    EncodeAnsi(utf8Text, out, false);
    return out;
}

bool Utf8ToAnsiExactly(std::string_view utf8Text, std::string& ansiText)
{
    return EncodeAnsi(utf8Text, ansiText, true);
}

}  // namespace tarvel
