#include "programoptions.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "tarvel_version.h"

namespace tarvel {

namespace {

// The help: the usage line, the options of both backends, then the
// toolkit's own options where there are any.
#ifdef _WIN32
constexpr const char* kUsageArguments = "\n";
constexpr const char* kToolkitOptions = "";
#else
constexpr const char* kUsageArguments = " [Qt options]\n";
constexpr const char* kToolkitOptions =
    "\n"
    "Qt's standard options:\n"
    "  -platform NAME[:OPTIONS]   the platform plugin: xcb, wayland, offscreen, ...\n"
    "  -platformpluginpath PATH   where to look for platform plugins\n"
    "  -platformtheme NAME        the platform theme\n"
    "  -plugin NAME               load an additional input plugin\n"
    "  -display DISPLAY           the X display to use (xcb)\n"
    "  -style NAME                the widget style: Fusion, Windows, ...\n"
    "  -stylesheet FILE           apply a style sheet\n"
    "  -reverse                   lay out the window from right to left\n"
    "  -qwindowgeometry GEOMETRY  the geometry of the first window\n"
    "  -session ID                restore a session\n"
    "  -widgetcount               print the number of widgets at the end\n"
    "Environment variables such as QT_QPA_PLATFORM and QT_STYLE_OVERRIDE work too.\n";
#endif
constexpr const char* kOptions =
    "\n"
    "Options:\n"
    "  -h, --help                 show this help and exit\n"
    "  -v, --version              show the version and exit\n";

constexpr WindowProgram kRepairProgram{"tarvel-repair",
                                       "Mends the data files of the Tarvel inventory program in a window.\n"
                                       "The same repairs without a window: tarvel-repair-cli --help.\n"};

bool Is(const char* arg, const char* name) { return std::strcmp(arg, name) == 0; }

// A program without a console of its own writes to the one it was started from.
void ReachTheConsole()
{
#ifdef _WIN32
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        (void)std::freopen("CONOUT$", "w", stdout);
#endif
}

int Print(const char* text)
{
    ReachTheConsole();
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

}  // namespace

const WindowProgram kCheckProgram{"tarvel-check",
                                  "Tells, in a window, which repair the data files of the Tarvel inventory\n"
                                  "program need, without writing any file, and carries out its plan on request.\n"
                                  "The same check without a window: tarvel-repair-cli check --help.\n"};

std::optional<int> AnswerInformationalOption(int argc, const char* const* argv)
{
    return AnswerInformationalOption(argc, argv, kRepairProgram);
}

std::optional<int> AnswerInformationalOption(int argc, const char* const* argv, const WindowProgram& program)
{
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* arg = argv[i];
        if (Is(arg, "--")) break;
        if (Is(arg, "-h") || Is(arg, "--help") || Is(arg, "-help") || Is(arg, "-?"))
            return Print((std::string("Usage: ") + program.name + kUsageArguments + program.summary + kOptions +
                          kToolkitOptions)
                             .c_str());
        if (Is(arg, "-v") || Is(arg, "--version") || Is(arg, "-version"))
            return Print((std::string(program.name) + " " TARVEL_VERSION "\n").c_str());
    }
    return std::nullopt;
}

}  // namespace tarvel
