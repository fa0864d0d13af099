#pragma once
// The options the commands share, each declared here once: its name, its
// value's name in the help, and what it refuses.

#include <string>

namespace CLI {
class App;
class Option;
}

namespace tarvel::cli {

// Refuses a value that names nothing as a usage error: an empty one, or one
// that nameOf (when given) turns into an empty name. Any other is taken as given.
CLI::Option* RequireNonEmpty(CLI::Option* option, std::string (*nameOf)(const std::string&) = nullptr);

// --image, the current IMAGE file, required.
CLI::Option* AddImageOption(CLI::App& command, std::string& image);

// --attribute NAME, an attribute name of the table. The command line gives
// it in UTF-8 (on Windows the program's arguments come as UTF-16 and are
// made UTF-8); it is kept in Windows-1251, as the table's names are read,
// and a name that has no Windows-1251 form is a usage error. Trailing blanks
// are dropped, so blanks alone name nothing.
CLI::Option* AddAttributeOption(CLI::App& command, std::string& attribute, const std::string& description);

}  // namespace tarvel::cli
