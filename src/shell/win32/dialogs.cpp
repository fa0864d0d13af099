// The modal boxes as the system's message boxes: the informational box that
// ends every repair, the exception report with the stop sign and the
// question; and Explorer showing files. Both
// are owned by the application window, with the application title as their
// caption; every window of the program is disabled while one is open.

#include <map>
#include <vector>

#include <objbase.h>
#include <shlobj.h>

#include "data/errors.h"
#include "native_control.h"

namespace tarvel {

namespace {

// What a watched box is to do: its window, once it exists, and its closing.
struct Watch {
    ModalBoxClosing closing;
    int closeWith = IDOK;  // the button that closes it
    HWND box = nullptr;
    UINT_PTR timer = 0;
};

Watch* currentWatch = nullptr;
HHOOK watchHook = nullptr;

void CloseBox(HWND box)
{
    const int button = currentWatch ? currentWatch->closeWith : IDOK;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

void CALLBACK CloseWhenDue(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    if (!currentWatch || currentWatch->timer != timer)
        return;
    currentWatch->timer = 0;
    if (currentWatch->box && IsWindow(currentWatch->box)) {
        if (currentWatch->closing.forced)
            currentWatch->closing.forced();
        CloseBox(currentWatch->box);
    }
}

// Meets the box when the system activates it.
LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && currentWatch && !currentWatch->box) {
        currentWatch->box = reinterpret_cast<HWND>(wParam);
        if (currentWatch->closing.afterMilliseconds <= 0)
            CloseBox(currentWatch->box);
        else
            currentWatch->timer =
                SetTimer(nullptr, 0, static_cast<UINT>(currentWatch->closing.afterMilliseconds), CloseWhenDue);
    }
    return CallNextHookEx(watchHook, code, wParam, lParam);
}

// The windows of the program that are enabled, disabled for the time of a box.
class OtherWindowsDisabled {
public:
    OtherWindowsDisabled() : active_(GetActiveWindow())
    {
        EnumThreadWindows(GetCurrentThreadId(), Disable, reinterpret_cast<LPARAM>(this));
    }
    ~OtherWindowsDisabled()
    {
        for (HWND window : disabled_) {
            if (IsWindow(window))
                EnableWindow(window, TRUE);
        }
        if (active_ && IsWindow(active_))
            SetActiveWindow(active_);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM self)
    {
        if (window != ApplicationWindow() && IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            reinterpret_cast<OtherWindowsDisabled*>(self)->disabled_.push_back(window);
        }
        return TRUE;
    }

    HWND active_;
    std::vector<HWND> disabled_;
};

// Shows the box and returns the button that closed it.
int RunBox(BoxKind kind, const std::string& text, UINT icon, UINT buttons = MB_OK)
{
    const std::string title = Application ? Application->Title() : std::string();
    Watch watch;
    Watch* outer = currentWatch;
    HHOOK outerHook = watchHook;
    if (const ModalBoxObserver& observer = CurrentModalBoxObserver()) {
        watch.closing = observer({kind, title, text, icon == MB_ICONSTOP, buttons == MB_OK ? 1 : 2});
        if (kind == BoxKind::Question)
            watch.closeWith = watch.closing.yes ? IDYES : IDNO;
        currentWatch = &watch;
        watchHook = SetWindowsHookExW(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
    }
    ShowPendingCaptions();
    int answer = 0;
    {
        const OtherWindowsDisabled modal;
        answer = MessageBoxW(ApplicationWindow(), Wide(text).c_str(), Wide(title).c_str(),
                             buttons | icon | MB_SETFOREGROUND);
    }
    NoteMessagePosted();  // a quit request that the box's loop met is posted again
    if (currentWatch == &watch) {
        if (watch.timer)
            KillTimer(nullptr, watch.timer);
        UnhookWindowsHookEx(watchHook);
    }
    currentWatch = outer;
    watchHook = outerHook;
    return answer;
}

}  // namespace

void ShowMessage(const std::string& text)
{
    // Told to end: the box's own loop meets a quit request and closes the box
    // (the system's modal loops end on one and post it again).
    if (Application && Application->Terminated())
        PostQuitMessage(0);
    RunBox(BoxKind::Message, text, 0);
}

bool ShowQuestion(const std::string& text, bool defaultYes)
{
    const UINT buttons = MB_YESNO | (defaultYes ? MB_DEFBUTTON1 : MB_DEFBUTTON2);
    return RunBox(BoxKind::Question, text, MB_ICONQUESTION, buttons) == IDYES;
}

void ShowInFileManager(const std::vector<std::string>& fileNames)
{
    // the shell's items, never a command line: no name can become an option
    const bool started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    std::vector<PIDLIST_ABSOLUTE> items;
    for (const std::string& name : fileNames) {
        if (PIDLIST_ABSOLUTE item = ILCreateFromPathW(Wide(name).c_str()))
            items.push_back(item);
    }
    if (!items.empty()) {
        // the folder, with the files selected in it
        if (PIDLIST_ABSOLUTE folder = ILClone(items.front())) {
            ILRemoveLastID(folder);
            std::vector<PCUITEMID_CHILD> children;
            for (PIDLIST_ABSOLUTE item : items)
                children.push_back(ILFindLastID(item));
            SHOpenFolderAndSelectItems(folder, static_cast<UINT>(children.size()), children.data(), 0);
            ILFree(folder);
        }
    }
    for (PIDLIST_ABSOLUTE item : items)
        ILFree(item);
    if (started)
        CoUninitialize();
}

void ShowExceptionReport(const std::string& message) { ShowExceptionReport(message, std::string()); }

void ShowExceptionReport(const std::string& message, const std::string& explanation)
{
    ReleaseCapture();
    RunBox(BoxKind::ExceptionReport, ExceptionReportWithExplanation(message, explanation), MB_ICONSTOP);
}

}  // namespace tarvel
