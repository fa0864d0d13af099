#include "data/bytestrings.h"

#include <algorithm>

#include "data/errors.h"

namespace tarvel {

namespace {

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[noreturn]] void RefuseInteger(std::string_view text)
{
    throw EConvertError("'" + QuotedInput(text) + "' is not a valid integer value");
}

// "$" and hex digits, at least one: the 32-bit pattern read as signed.
int32_t HexValue(std::string_view text, std::string_view digits)
{
    if (digits.empty()) RefuseInteger(text);
    uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) RefuseInteger(text);
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFu) RefuseInteger(text);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int32_t DecimalValue(std::string_view text, std::string_view digits, bool negative)
{
    if (digits.empty()) RefuseInteger(text);
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') RefuseInteger(text);
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit) RefuseInteger(text);
    }
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

}  // namespace

int Pos(std::string_view pattern, std::string_view text)
{
    if (pattern.empty() || text.empty()) return 0;
    const size_t at = text.find(pattern);
    return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

std::string Copy(std::string_view text, int64_t start, int64_t count)
{
    const int64_t size = static_cast<int64_t>(text.size());
    start = std::max<int64_t>(start, 1);
    if (count <= 0 || start > size) return {};
    const int64_t taken = std::min(count, size - start + 1);
    return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(taken)));
}

std::string_view TrimView(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin])) ++begin;
    while (end > begin && IsTrimmed(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

int32_t StrToInt(std::string_view text)
{
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '$') return HexValue(text, rest.substr(1));
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    return DecimalValue(text, rest, negative);
}

std::string IntToStr(int32_t value) { return std::to_string(value); }

std::string ExtractFilePath(std::string_view fileName, PathRule rule)
{
    const bool windows = rule == PathRule::Windows;
    size_t last = fileName.find_last_of(windows ? kWindowsPathSeparators : kPosixPathSeparators);
    // On Windows a drive's colon ends a folder part too: "C:image.001".
    if (const size_t colon = fileName.rfind(':'); windows && colon != std::string_view::npos)
        last = last == std::string_view::npos ? colon : std::max(last, colon);
    return last == std::string_view::npos ? std::string() : std::string(fileName.substr(0, last + 1));
}

}  // namespace tarvel
