#pragma once
// Conversions at the window's edge. Lines stay bytes in the core; they are
// decoded from Windows-1251 only to be shown.

#include <string>

namespace tarvel {

// Windows-1251 bytes to UTF-8 and back.
std::string DecodeWindows1251(const std::string& bytes);
std::string EncodeWindows1251(const std::string& text);

// The system's own conversions, which the two above are built on; each
// backend has them.
std::string DecodeWindows1251BySystem(const std::string& bytes);
std::string EncodeWindows1251BySystem(const std::string& text);

}  // namespace tarvel
