// tarvel-repair-cli: the repairs of tarvel-repair without a window, for
// scripts and batches of files.

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "run.h"
#ifdef _WIN32
#include "console_windows.h"
#endif

namespace {

constexpr const char* kVersion = "tarvel-repair-cli 2.1.0";

constexpr const char* kUsage =
    "Usage:\n"
    "  tarvel-repair-cli restore-backup --image IMAGE --backup BACKUP\n"
    "  tarvel-repair-cli rebuild-struct --image IMAGE [--old-struct STRUCT]\n"
    "  tarvel-repair-cli restore-table  --image IMAGE --table TABLE --attribute NAME\n"
    "  tarvel-repair-cli check --image IMAGE [--backup BACKUP] [--table TABLE [--attribute NAME]]\n"
    "                          [--old-struct STRUCT] [--json]\n"
    "Run 'tarvel-repair-cli --help' for more information.\n";

}  // namespace

namespace {

// Prints the help or the version asked for; a text that could not be
// written (a full disk, a closed output) is no answer given.
int Answer(const CLI::App& app, const CLI::Error& request)
{
    const int status = app.exit(request);
    std::cout.flush();
    return std::cout ? status : tarvel::cli::kExitFailure;
}

int Main(int argc, char** argv)
{
    using namespace tarvel::cli;
    CLI::App app("Repairs the data files of the Tarvel inventory program.", "tarvel-repair-cli");
    app.set_version_flag("--version", kVersion);
    app.require_subcommand(1);

    int status = kExitSuccess;
    AddRestoreBackup(app, status);
    AddRebuildStruct(app, status);
    AddRestoreTable(app, status);
    AddCheck(app, status);

    const std::string mistake = ArgumentMistake(app, std::vector<std::string>(argv + 1, argv + argc));
    if (!mistake.empty()) {
        std::cerr << "tarvel-repair-cli: " << mistake << '\n' << kUsage;
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& request) {
        return Answer(app, request);
    } catch (const CLI::CallForAllHelp& request) {
        return Answer(app, request);
    } catch (const CLI::CallForVersion& request) {
        return Answer(app, request);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tarvel-repair-cli: " << error.what() << '\n' << kUsage;
        return kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << "tarvel-repair-cli: " << error.what() << '\n';
        return kExitFailure;
    }
    return status;
}

}  // namespace

#ifdef _WIN32
// The arguments come from the system as UTF-16 and go on as UTF-8.
int wmain(int argc, wchar_t** argv)
{
    tarvel::cli::UseSystemStandardStreams();
    std::vector<std::string> arguments = tarvel::cli::Utf8Arguments(argc, argv);
    tarvel::cli::TakeWindowsHelpRequests(arguments);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return Main(argc, pointers.data());
}
#else
int main(int argc, char** argv) { return Main(argc, argv); }
#endif
