#include "arguments.h"

#include <CLI/CLI.hpp>

namespace tarvel::cli {

namespace {

std::vector<const CLI::App*> Commands(const CLI::App& app)
{
    return app.get_subcommands(std::function<bool(const CLI::App*)>());
}

const CLI::App* CommandNamed(const CLI::App& app, const std::string& name)
{
    for (const CLI::App* command : Commands(app)) {
        if (command->check_name(name)) return command;
    }
    return nullptr;
}

std::string CommandList(const CLI::App& app)
{
    std::string list;
    for (const CLI::App* command : Commands(app)) {
        if (!list.empty()) list += ", ";
        list += command->get_name();
    }
    return list;
}

}  // namespace

std::string ArgumentMistake(const CLI::App& app, const std::vector<std::string>& args)
{
    // The program's own options (--help, --version) take no value, so the
    // first word that is no option names the command.
    const CLI::App* command = nullptr;
    bool valueNext = false;
    for (const std::string& arg : args) {
        if (arg == "--") break;
        const bool option = arg.size() > 1 && arg[0] == '-';
        if (command == nullptr) {
            if (option) continue;
            command = CommandNamed(app, arg);
            if (command == nullptr) return "unknown command '" + arg + "'; the commands are " + CommandList(app);
            continue;
        }
        if (valueNext || !option) {  // values and stray words are the parser's
            valueNext = false;
            continue;
        }
        const size_t equals = arg.compare(0, 2, "--") == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const CLI::Option* known = command->get_option_no_throw(name);
        if (known == nullptr) return "unknown option '" + name + "' of " + command->get_name();
        if (equals == arg.size() - 1) return name + ": the name must not be empty";
        valueNext = equals == std::string::npos && known->get_items_expected_max() > 0;
    }
    return {};
}

void TakeWindowsHelpRequests(std::vector<std::string>& argv)
{
    for (size_t i = 1; i < argv.size() && argv[i] != "--"; ++i)
        if (argv[i] == "/?" || argv[i] == "-?") argv[i] = "--help";
}

}  // namespace tarvel::cli
