#pragma once
// Windows-1251 text shown outside the program's own files: decoded to UTF-8.
// Only for showing a line to a person; the repairs keep lines as bytes.

#include <string>
#include <string_view>

namespace tarvel {

// Each byte as its character in UTF-8; a byte that Windows-1251 leaves
// undefined becomes U+FFFD.
std::string AnsiToUtf8(std::string_view ansiText);

}  // namespace tarvel
