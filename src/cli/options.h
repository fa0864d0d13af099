#pragma once
// The options of the commands, each declared here once: its name, its
// value's name in the help, and what it refuses (a value that names nothing
// is a usage error). Each command gives the help text that says what the
// option is to it, and makes it required where it is.

#include <string>

namespace CLI {
class App;
class Option;
}

namespace tarvel::cli {

// --image IMAGE, the current IMAGE file, required.
CLI::Option* AddImageOption(CLI::App& command, std::string& image);
// --backup BACKUP, a backup IMAGE file.
CLI::Option* AddBackupOption(CLI::App& command, std::string& backup, const std::string& description);
// --table TABLE, the attribute table.
CLI::Option* AddTableOption(CLI::App& command, std::string& table, const std::string& description);
// --old-struct STRUCT, an old STRUCT file.
CLI::Option* AddOldStructOption(CLI::App& command, std::string& oldStruct, const std::string& description);

// --attribute NAME, an attribute name of the table. The command line gives
// it in UTF-8 (on Windows the program's arguments come as UTF-16 and are
// made UTF-8); it is kept in Windows-1251, as the table's names are read,
// and a name that has no Windows-1251 form is a usage error. Trailing blanks
// are dropped, so blanks alone name nothing.
CLI::Option* AddAttributeOption(CLI::App& command, std::string& attribute, const std::string& description);

}  // namespace tarvel::cli
