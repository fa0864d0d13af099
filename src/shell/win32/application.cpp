// The application object over the Win32 message queue: the title, the
// invisible application window that carries the taskbar entry, the message
// loop in its two forms (waiting, and pending input only) and the quit request.


#include <memory>
#include <vector>

#include "native_control.h"
#include "screen_frame.h"

#include <commctrl.h>

namespace tarvel {

namespace {

// A queued action for the message loop (lParam: a std::function to run).
constexpr UINT kRunAction = WM_APP + 1;

HWND applicationWindow = nullptr;

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandleEndOfSession(message, wParam, result))
        return result;
    switch (message) {
    case kRunAction: {
        std::unique_ptr<std::function<void()>> action(reinterpret_cast<std::function<void()>*>(lParam));
        if (Application && action && *action)
            Application->Dispatch(*action);
        return 0;
    }
    case WM_ACTIVATE:
        // The taskbar entry activates the application window: the main
        // window takes over, as when a box owned by this window closes.
        if (LOWORD(wParam) != WA_INACTIVE && Application && Application->MainForm()) {
            const HWND main = HandleOf(Application->MainForm());
            if (IsWindowVisible(main) && IsWindowEnabled(main))
                SetActiveWindow(main);
        }
        return 0;
    case WM_CLOSE:
        // Close on the taskbar entry closes the main window.
        if (Application && Application->MainForm())
            Application->MainForm()->Close();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Per-monitor DPI awareness is the manifest's; older systems and test
// programs without the manifest ask for it here.
void BecomeDpiAware()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4))))
        return;
    SetProcessDPIAware();
}

}  // namespace

const wchar_t* ApplicationClass()
{
    static const wchar_t* const name = RegisterWindowClass(L"TarvelApplication", ApplicationProc, nullptr,
                                                           ResourceIcon(L"MAINICON", GetSystemMetrics(SM_CXICON)));
    return name;
}

HWND ApplicationWindow() { return applicationWindow; }

struct Toolkit::State {};

Toolkit::Toolkit(int&, char**)
{
    BecomeDpiAware();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

Toolkit::~Toolkit() = default;

std::string Toolkit::ExecutablePath()
{
    std::vector<wchar_t> path(32768);
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return Utf8(path.data(), static_cast<int>(n));
}

TApplication::TApplication(const std::string& executablePath, ProgramPicture)
    : title_(ApplicationTitleFromPath(executablePath)), native_(std::make_unique<Native>())
{
    Application = this;
    // Zero size in the middle of the screen, as the taskbar entry's own window.
    native_->window = CreateWindowExW(0, ApplicationClass(), Wide(title_).c_str(),
                                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    applicationWindow = native_->window;
    native_->bigIcon = ResourceIcon(L"MAINICON", GetSystemMetrics(SM_CXICON));
    native_->smallIcon = ResourceIcon(L"MAINICON", GetSystemMetrics(SM_CXSMICON));
    SendMessageW(native_->window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(native_->bigIcon));
    SendMessageW(native_->window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(native_->smallIcon));
}

TApplication::~TApplication()
{
    forms_.clear();
    if (native_->window)
        DestroyWindow(native_->window);
    if (applicationWindow == native_->window)
        applicationWindow = nullptr;
    for (HICON icon : {native_->bigIcon, native_->smallIcon}) {
        if (icon)
            DestroyIcon(icon);
    }
    // A quit request left in the queue belongs to this application only.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    if (Application == this)
        Application = nullptr;
}

namespace {

constexpr ULONGLONG kFrameMilliseconds = kFrame.count();
ULONGLONG lastPaint = 0;
ULONGLONG lastQueueCheck = 0;
bool ownMessagePosted = false;

}  // namespace

void NoteMessagePosted() { ownMessagePosted = true; }

// A run processes pending input after every line. Asking the system for
// waiting messages is a round trip to it (a tenth of a millisecond and more
// under Wine), and painting the window for each line costs far more than
// the line itself, so:
// - the queue is asked at most every 4 ms, and always after this thread
//   has posted a message itself (a click or the quit request of a handler):
//   what the user does reaches the handlers within that time, or within the
//   system's tick (about 16 ms, on Windows and under Wine), whose count is
//   the clock here: reading it costs a memory read, the precise clock some
//   80 ns a line under Wine;
// - within a frame of the last paint, paint requests stay waiting (the
//   window stays invalid) while input, posted and sent messages go on being
//   dispatched; the next paint goes out from whichever loop runs after the
//   frame, so the screen shows the progress at most 60 times a second and
//   always its last state.
void TApplication::ProcessMessages()
{
    const ULONGLONG now = GetTickCount64();
    if (!ownMessagePosted && now - lastQueueCheck < static_cast<ULONGLONG>(kInputCheck.count()))
        return;
    ownMessagePosted = false;
    lastQueueCheck = now;
    ShowPendingCaptions();
    MSG message;
    for (;;) {
        const bool withinFrame = GetTickCount64() - lastPaint < kFrameMilliseconds;
        const UINT which = withinFrame ? PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE : 0;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | which))
            break;
        if (message.message == WM_PAINT)
            lastPaint = GetTickCount64();
        if (message.message == WM_QUIT) {
            QuitRequestTaken();  // marked, not dispatched
            continue;
        }
        if (PreTranslateKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::Terminate()
{
    PostQuitMessage(0);
    NoteMessagePosted();
}

void TApplication::Run()
{
    if (TForm* form = MainForm())
        form->ShowForm();
    MSG message;
    while (!terminated_) {
        ShowPendingCaptions();
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            QuitRequestTaken();
            break;
        }
        if (got < 0)
            break;
        if (PreTranslateKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void PostToMessageLoop(std::function<void()> action)
{
    auto* queued = new std::function<void()>(std::move(action));
    if (!applicationWindow || !PostMessageW(applicationWindow, kRunAction, 0, reinterpret_cast<LPARAM>(queued)))
        delete queued;
    else
        NoteMessagePosted();
}

}  // namespace tarvel
