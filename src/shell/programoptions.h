#pragma once
// The window program takes no arguments of its own but --help and --version,
// which are answered on standard output before any window or display is
// needed. Every other argument is left to the toolkit (Qt takes its standard
// options), which ignores the rest.

#include <optional>

namespace tarvel {

// When the arguments ask for the usage or the version: prints it and returns
// the exit status (0, or 1 when standard output cannot be written).
// Otherwise nothing.
std::optional<int> AnswerInformationalOption(int argc, const char* const* argv);

}  // namespace tarvel
