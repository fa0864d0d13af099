#pragma once
// Conversions at the window's edge. Lines stay bytes in the core; they are
// decoded from Windows-1251 only to be shown, by the core's one conversion,
// which the command line uses too.

#include <string>

#include "data/ansi_text.h"

namespace tarvel {

// Windows-1251 bytes to UTF-8 and back.
inline std::string DecodeWindows1251(const std::string& bytes) { return AnsiToUtf8(bytes); }
inline std::string EncodeWindows1251(const std::string& text) { return Utf8ToAnsi(text); }

}  // namespace tarvel
