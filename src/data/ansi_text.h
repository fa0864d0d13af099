#pragma once
// Windows-1251 text shown outside the program's own files: decoded to UTF-8,
// and what a person typed encoded back. The one conversion of the window and
// the command line; the repairs keep lines as bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvel {

// Each byte as its character in UTF-8; a byte that Windows-1251 leaves
// undefined becomes U+FFFD.
std::string AnsiToUtf8(std::string_view ansiText);
// Each character of UTF-8 text as its Windows-1251 byte; a character the code
// page lacks, and each byte of a broken sequence, becomes '?'.
std::string Utf8ToAnsi(std::string_view utf8Text);
// The same for a text that must be kept exactly, such as a name compared
// with a table's: false when text is not UTF-8 or a character of it has no
// Windows-1251 byte.
bool Utf8ToAnsiExactly(std::string_view utf8Text, std::string& ansiText);

// The length of the UTF-8 sequence that starts at text[i]: 0 when none does
// (a stray byte, a broken, overlong or surrogate sequence, or one past
// U+10FFFF), -1 when it is cut short by the end of text.
int Utf8SequenceLength(std::string_view text, size_t i);

}  // namespace tarvel
