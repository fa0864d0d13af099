#pragma once
// String operations on byte strings with 1-based positions, as the repairs
// use them. Bytes are compared as unsigned; nothing changes case or code page.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

// Position of the first occurrence of pattern in text; 0 when absent, when
// pattern or text is empty, or when pattern is longer than text.
int Pos(std::string_view pattern, std::string_view text);

// count bytes of text from position start on; start below 1 counts as 1; a
// start past the end or a count of 0 or less gives the empty string.
std::string Copy(std::string_view text, int64_t start, int64_t count);

// text without leading and trailing bytes of code 32 or less.
std::string Trim(std::string_view text);
std::string_view TrimView(std::string_view text);

// The 32-bit signed integer that text denotes (decimal, or $hex without a
// sign); anything else raises EConvertError "'%s' is not a valid integer value",
// the text with its control bytes shown as "?".
int32_t StrToInt(std::string_view text);

// Decimal text of a value: minus sign for negatives, no blanks or leading zeros.
std::string IntToStr(int32_t value);

// The characters that separate the folders of a file name: on Windows "\"
// and "/" (the system takes both), on POSIX "/".
constexpr std::string_view kWindowsPathSeparators = "\\/";
constexpr std::string_view kPosixPathSeparators = "/";
#ifdef _WIN32
constexpr std::string_view kPathSeparators = kWindowsPathSeparators;
#else
constexpr std::string_view kPathSeparators = kPosixPathSeparators;
#endif

// Which characters end the directory part of a file name.
enum class PathRule {
    Windows,  // the last "\", "/" or ":" (the system takes "/" as a separator too)
    Posix,    // the last "/"
#ifdef _WIN32
    Native = Windows,
#else
    Native = Posix,
#endif
};

// The name up to and including its last separator; empty when it has none.
std::string ExtractFilePath(std::string_view fileName, PathRule rule = PathRule::Native);

}  // namespace tarvel
