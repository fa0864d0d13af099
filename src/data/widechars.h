#pragma once
// Windows only: file names and texts between UTF-8, which the program keeps
// inside, and UTF-16, which the system takes.
#ifdef _WIN32

#include <string>
#include <string_view>

namespace tarvel::sys {

// UTF-16 of UTF-8 text; false (and out empty) when text is not UTF-8.
bool Utf16FromUtf8(std::string_view text, std::wstring& out);
// UTF-16 of UTF-8 text, each byte of a broken sequence taken as U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// UTF-8 of UTF-16 text (a lone surrogate becomes U+FFFD).
std::string Utf8FromWide(std::wstring_view text);

// The name a system call takes for a UTF-8 file name: UTF-16, and a name of
// MAX_PATH characters or more, as given or once made absolute, in the long
// form (\\?\ before it), so that it is used whole. False when the name is
// not UTF-8.
bool SystemFileName(const char* name, std::wstring& out);

}  // namespace tarvel::sys

#endif  // _WIN32
