#pragma once
// What the reports show of the bytes of files, names and messages: no byte
// may steer a terminal or start a line of its own.

#include <string>

namespace tarvel {

// Whether a byte is a control character (below blank, or DEL).
bool IsControl(char c);
// A message as a report shows it: control characters as "?", line ends
// kept (the English report indents a message's later lines under its first).
std::string Visible(const std::string& text);
// A file name or attribute as a report shows it: every control character as
// "?", line ends too, so that a name cannot start a line of its own.
std::string VisibleName(const std::string& name);

}  // namespace tarvel
