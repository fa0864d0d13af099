#pragma once
// Windows only: the standard streams of tarvel-repair-cli. The program's
// texts are UTF-8 (file names come from the command line as UTF-16 and are
// kept as UTF-8); a console takes them as UTF-16, so that they read right
// whatever the console's code page, and a file or pipe takes the bytes
// unchanged (UTF-8, "\n" not turned into CR LF).
#ifdef _WIN32

#include <string>
#include <vector>

namespace tarvel::cli {

// Puts std::cout and std::cerr on the system's standard handles as above,
// and makes the C runtime's standard streams binary.
void UseSystemStandardStreams();

// True when standard error is a console (not a file, a pipe or NUL).
bool StandardErrorIsConsole();

// The arguments as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);

// UTF-16 of a text for the console: UTF-8 where it is, and each other byte
// (such as a Windows-1251 byte of a line quoted in a message) read as
// Windows-1251. A UTF-8 sequence cut at the end of text is left in pending.
std::wstring ConsoleText(std::string& pending, bool final);

}  // namespace tarvel::cli

#endif  // _WIN32
