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

// The same for another window program of the system: its name, as in the
// usage and the version, and the lines that say what it does.
struct WindowProgram {
    const char* name;
    const char* summary;
};
std::optional<int> AnswerInformationalOption(int argc, const char* const* argv, const WindowProgram& program);
extern const WindowProgram kCheckProgram;

}  // namespace tarvel
