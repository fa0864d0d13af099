// The window tests' driver on the Win32 backend: keys posted to the focused
// window as the system would queue them, with the modifier keys set in the
// thread's keyboard state, and handled by the message loop.

#include <chrono>
#include <iterator>
#include <thread>

#include "native_control.h"
#include "window_fixture.h"

namespace tarvel::testing {

namespace {

WPARAM VirtualKey(Key key)
{
    switch (key) {
    case Key::Enter:
    case Key::KeypadEnter:
        return VK_RETURN;
    case Key::Space:
        return VK_SPACE;
    case Key::Escape:
        return VK_ESCAPE;
    case Key::Tab:
        return VK_TAB;
    case Key::Down:
        return VK_DOWN;
    case Key::A:
        return 'A';
    case Key::C:
        return 'C';
    }
    return 0;
}

void PostKeyTo(HWND target, Key key, int modifiers)
{
    const WPARAM vk = VirtualKey(key);
    const bool alt = modifiers & kAlt;
    LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC)) << 16);
    if (key == Key::KeypadEnter || key == Key::Down)
        down |= 1 << 24;  // an extended key
    if (alt)
        down |= 1 << 29;
    const LPARAM up = down | (1 << 30) | (static_cast<LPARAM>(1) << 31);
    PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, up);
    NoteMessagePosted();
}

// Lets the message loop run until the condition holds, for at most 2 s.
template <class Condition>
bool PumpUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Application->ProcessMessages();
    return true;
}

}  // namespace

void ShowAndActivate(TForm& form)
{
    form.ShowForm();
    const HWND window = HandleOf(&form);
    ASSERT_TRUE(PumpUntil([window] { return GetActiveWindow() == window; }));
}

void Reactivate(TForm& form)
{
    const HWND window = HandleOf(&form);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    ASSERT_TRUE(PumpUntil([window] { return GetActiveWindow() == window; }));
}

void ShowPlain(TForm& form) { ShowAndActivate(form); }

namespace {

// The colours of the High Contrast Black theme that the windows paint with.
const int kThemeElements[] = {COLOR_WINDOW,   COLOR_WINDOWTEXT, COLOR_BTNFACE,      COLOR_BTNTEXT,
                              COLOR_GRAYTEXT, COLOR_HIGHLIGHT,  COLOR_HIGHLIGHTTEXT};
const COLORREF kHighContrastBlack[] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(0, 0, 0),      RGB(255, 255, 255),
                                       RGB(0, 255, 0), RGB(128, 0, 128),   RGB(255, 255, 255)};

}  // namespace

struct DarkDesktopTheme::Saved {
    COLORREF colours[std::size(kThemeElements)];
};

DarkDesktopTheme::DarkDesktopTheme() : saved_(new Saved)
{
    for (size_t i = 0; i < std::size(kThemeElements); ++i)
        saved_->colours[i] = GetSysColor(kThemeElements[i]);
    SetSysColors(static_cast<int>(std::size(kThemeElements)), kThemeElements, kHighContrastBlack);
}

DarkDesktopTheme::~DarkDesktopTheme()
{
    SetSysColors(static_cast<int>(std::size(kThemeElements)), kThemeElements, saved_->colours);
}

void Type(TForm& form, Key key, int modifiers)
{
    const HWND focused = GetFocus();
    const HWND target = focused ? focused : HandleOf(&form);
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE state[256];
    GetKeyboardState(state);
    const auto press = [&state](int vk, bool down) { state[vk] = down ? 0x80 : 0; };
    press(VK_SHIFT, modifiers & kShift);
    press(VK_CONTROL, modifiers & kCtrl);
    press(VK_MENU, modifiers & kAlt);
    SetKeyboardState(state);
    PostKeyTo(target, key, modifiers);
    Application->ProcessMessages();
    SetKeyboardState(saved);
}

void PostKey(TWinControl& target, Key key) { PostKeyTo(HandleOf(&target), key, kNoModifier); }

std::string ClipboardText()
{
    if (!OpenClipboard(nullptr))
        return "<no clipboard>";
    std::wstring text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    std::wstring lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
            lines += text[i];
    }
    return Utf8(lines);
}

void Later(std::function<void()> action) { PostToMessageLoop(std::move(action)); }

std::string ShownCaption(const TLabel& label) { return Utf8(WindowText(label.Native().Handle())); }

}  // namespace tarvel::testing
