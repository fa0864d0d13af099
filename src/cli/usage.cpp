#include "usage.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <vector>

namespace tarvel::cli {

namespace {

// Lines of the usage are wrapped at this width, a command's later lines
// under its first option.
constexpr size_t kWidth = 80;

using Options = std::vector<const CLI::Option*>;

// An optional option that needs one other is shown inside that one's brackets.
bool ShownInside(const CLI::Option& option, const CLI::Option& outer)
{
    const auto needs = option.get_needs();
    return !option.get_required() && needs.size() == 1 && *needs.begin() == &outer;
}

bool ShownInsideAny(const CLI::Option& option)
{
    return !option.get_required() && option.get_needs().size() == 1;
}

// "--table TABLE", with the options shown inside it; in brackets when optional.
std::string OptionUsage(const CLI::Option& option, const Options& options)
{
    std::string text = option.get_name();
    if (option.get_items_expected_max() > 0) text += " " + option.get_type_name();  // not a flag
    for (const CLI::Option* inner : options)
        if (ShownInside(*inner, option)) text += " " + OptionUsage(*inner, options);
    return option.get_required() ? text : "[" + text + "]";
}

std::string CommandUsage(const CLI::App& command, const std::string& lead)
{
    const Options options = command.get_options(
        [&command](const CLI::Option* option) { return option != command.get_help_ptr(); });
    std::string text = lead;
    size_t lineStart = 0;
    bool first = true;
    for (const CLI::Option* option : options) {
        if (ShownInsideAny(*option)) continue;
        const std::string part = OptionUsage(*option, options);
        if (!first && text.size() - lineStart + 1 + part.size() > kWidth) {
            text += '\n';
            lineStart = text.size();
            text += std::string(lead.size(), ' ');
        } else if (!first) {
            text += ' ';
        }
        text += part;
        first = false;
    }
    return text + '\n';
}

}  // namespace

std::string UsageText(const CLI::App& app)
{
    const std::string program = app.get_name();
    const auto commands = app.get_subcommands(std::function<bool(const CLI::App*)>());
    size_t nameWidth = 0;
    for (const CLI::App* command : commands) nameWidth = std::max(nameWidth, command->get_name().size());
    std::string text = "Usage:\n";
    for (const CLI::App* command : commands) {
        std::string lead = "  " + program + " " + command->get_name();
        lead.resize(2 + program.size() + 1 + nameWidth + 1, ' ');
        text += CommandUsage(*command, lead);
    }
    return text + "Run '" + program + " --help' for more information.\n";
}

}  // namespace tarvel::cli
