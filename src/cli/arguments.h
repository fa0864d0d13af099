#pragma once
// Mistakes in the arguments that the option parser would misname: a
// misspelt command, which it reports as a missing one; an empty "--option=",
// after which it takes the next argument as the value and then blames the
// option that argument was meant for; an unknown option, which it reports as
// a missing required one when one is missing too.

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarvel::cli {

// The message for the first such mistake, or an empty string when there is none.
std::string ArgumentMistake(const CLI::App& app, const std::vector<std::string>& args);

// Windows' own way to ask for help, "/?" (or "-?"), made "--help"; what
// stands after "--" is left alone. argv: the program's name first.
void TakeWindowsHelpRequests(std::vector<std::string>& argv);

}  // namespace tarvel::cli
