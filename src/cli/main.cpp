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
#include "tarvel_version.h"
#include "usage.h"
#ifdef _WIN32
#include "console_windows.h"
#endif

namespace {

constexpr const char* kProgram = "tarvel-repair-cli";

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
    CLI::App app(TARVEL_DESCRIPTION ".", kProgram);
    app.set_version_flag("--version", std::string(kProgram) + " " TARVEL_VERSION);
    app.require_subcommand(1);

    int status = kExitSuccess;
    AddRestoreBackup(app, status);
    AddRebuildStruct(app, status);
    AddRestoreTable(app, status);
    AddCheck(app, status);

    const std::string mistake = ArgumentMistake(app, std::vector<std::string>(argv + 1, argv + argc));
    if (!mistake.empty()) {
        std::cerr << kProgram << ": " << mistake << '\n' << UsageText(app);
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
        std::cerr << kProgram << ": " << error.what() << '\n' << UsageText(app);
        return kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << kProgram << ": " << error.what() << '\n';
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
