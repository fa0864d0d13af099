#include "options.h"

#include <CLI/CLI.hpp>
#include <string_view>

#include "data/ansi_text.h"
#include "repairs/restore_table.h"

namespace tarvel::cli {

namespace {

// The first character of UTF-8 text that Windows-1251 lacks, or an empty
// string when every one is there or the text is no UTF-8.
std::string FirstCharacterWithoutAnsiForm(std::string_view text)
{
    std::string ansi;
    for (size_t i = 0; i < text.size();) {
        const int length = Utf8SequenceLength(text, i);
        if (length <= 0) return {};
        const std::string_view character = text.substr(i, static_cast<size_t>(length));
        if (!Utf8ToAnsiExactly(character, ansi)) return std::string(character);
        i += static_cast<size_t>(length);
    }
    return {};
}

// Makes the option's UTF-8 value Windows-1251, or refuses it.
CLI::Validator ToWindows1251()
{
    return CLI::Validator(
        [](std::string& value) {
            std::string ansi;
            if (Utf8ToAnsiExactly(value, ansi)) {
                value = std::move(ansi);
                return std::string();
            }
            const std::string lacking = FirstCharacterWithoutAnsiForm(value);
            if (lacking.empty()) return std::string("the name is not UTF-8 text");
            return "the name has a character that Windows-1251, the code page of the table's names, lacks: '" +
                   lacking + "'";
        },
        "", "Windows1251");
}

// Refuses a value that names nothing as a usage error: an empty one, or one
// that nameOf (when given) turns into an empty name. Any other is taken as given.
CLI::Option* RequireNonEmpty(CLI::Option* option, std::string (*nameOf)(const std::string&) = nullptr)
{
    return option->check(CLI::Validator(
        [nameOf](std::string& value) {
            const bool empty = nameOf ? nameOf(value).empty() : value.empty();
            return empty ? std::string("the name must not be empty") : std::string();
        },
        "", "NonEmpty"));
}

CLI::Option* AddFileOption(CLI::App& command, const char* name, const char* valueName, std::string& fileName,
                           const std::string& description)
{
    return RequireNonEmpty(command.add_option(name, fileName, description)->type_name(valueName));
}

}  // namespace

CLI::Option* AddImageOption(CLI::App& command, std::string& image)
{
    return AddFileOption(command, "--image", "IMAGE", image, "the current IMAGE file")->required();
}

CLI::Option* AddBackupOption(CLI::App& command, std::string& backup, const std::string& description)
{
    return AddFileOption(command, "--backup", "BACKUP", backup, description);
}

CLI::Option* AddTableOption(CLI::App& command, std::string& table, const std::string& description)
{
    return AddFileOption(command, "--table", "TABLE", table, description);
}

CLI::Option* AddOldStructOption(CLI::App& command, std::string& oldStruct, const std::string& description)
{
    return AddFileOption(command, "--old-struct", "STRUCT", oldStruct, description);
}

CLI::Option* AddAttributeOption(CLI::App& command, std::string& attribute, const std::string& description)
{
    CLI::Option* option = command.add_option("--attribute", attribute, description)->type_name("NAME");
    // The conversion comes before every check (CLI11 runs transforms first).
    return RequireNonEmpty(option, AttributeName)->transform(ToWindows1251());
}

}  // namespace tarvel::cli
