#pragma once
// The Win32 backend's half of every control: its window handle, its font and
// colour, and what the control does with the notifications its parent gets
// for it. A kind of control with state of its own (a label's caption, a
// drop-down list's rows) keeps it in a class of its own, in its file. Text is
// UTF-8 everywhere else; it becomes UTF-16 at the calls here.

#include <windows.h>

#include <functional>
#include <string>

#include "framework.h"

namespace tarvel {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string Utf8(const wchar_t* wide, int length);
// The text of a window (a caption, a field's text).
std::wstring WindowText(HWND window);

class NativeControl {
public:
    NativeControl(TControl& owner, HWND handle);
    virtual ~NativeControl();
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;

    HWND Handle() const { return handle_; }
    TControl& Owner() const { return owner_; }
    // The control of a window handle, or null for a window that is none of ours.
    static NativeControl* Of(HWND handle);

    // The height to give the control's window of this width whose design
    // height, at the window's scale, is scaledHeight (a drop-down list's
    // window holds its rows below its field too).
    virtual int WindowHeight(int width, int scaledHeight)
    {
        (void)width;
        return scaledHeight;
    }

    HFONT font = nullptr;
    COLORREF textColour = 0;
    bool buttonFace = true;  // background in the button-face colour, not the window colour
    // What the control was given in design terms, to lay it out again when
    // the window moves to a screen of another pixel density.
    TRect design{};
    bool placed = false;
    TFont designFont{};
    bool ownFont = false;
    // What the control does with its notifications (WM_COMMAND's code), and
    // how an owner-drawn one draws itself.
    std::function<void(int code)> onCommand;
    std::function<void(const DRAWITEMSTRUCT& item)> onDrawItem;

private:
    TControl& owner_;
    HWND handle_;
};

inline HWND HandleOf(const TControl* control) { return control ? control->Native().Handle() : nullptr; }

// The colour of a design colour.
COLORREF ColourOf(TColor colour);
// The colour a text of this colour is painted in on the system colour
// `background` (COLOR_BTNFACE, COLOR_WINDOW): the colour itself where it
// reads there, else one that does (a high-contrast theme's dark face).
COLORREF ReadableTextColour(COLORREF colour, int background);
// The system colour a control's text stands on, as its colour messages give it.
int TextBackground(const NativeControl& native);
// "MS Sans Serif" at this size where the system has it, else the system's
// message font, for the pixel density the window is on; one font per size
// and density, kept for the program's run.
HFONT SansFont(int points, bool bold);
// The pixel density the program's windows are laid out for; the screen's
// at start, then the one the system reports when the window moves.
int WindowDpi();
void SetWindowDpi(int dpi);
// The text height of a font, in pixels.
int TextHeight(HFONT font);
// The extent of a text in a font (DrawText's measure, line breaks and all).
SIZE TextExtent(HFONT font, const std::wstring& text);

// The notifications that a parent window receives for its child controls
// (commands, colours, owner drawing); every window that holds controls
// passes its messages here first. True when handled, with the result.
bool HandleChildNotification(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// Windows ending the session, as every top-level window of ours hears it: the
// program agrees, and stops at once when the session ends, also within a run.
// True when handled, with the result.
bool HandleEndOfSession(UINT message, WPARAM wParam, LRESULT& result);

// Creates a child control of a window class for a control whose parent is
// given (or a hidden parking window when there is none).
HWND CreateChild(TWinControl* parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                 DWORD exStyle = 0);

// Registers a window class of our own (arrow cursor, the program's module)
// and returns its name.
const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background = nullptr,
                                   HICON icon = nullptr);
// The window classes of our own, registered once.
const wchar_t* FormClass();
const wchar_t* GroupBoxClass();
const wchar_t* ApplicationClass();

// An icon of the program's resources at size × size pixels; null when absent.
HICON ResourceIcon(const wchar_t* name, int size);

// Sets a drop-down list's rows to its design height at the window's scale.
void LayOutListRows(TComboBox& box);

// The application's state in Win32.
struct TApplication::Native {
    HWND window = nullptr;  // the invisible application window with the taskbar entry
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};

// The application window of the running application, or null.
HWND ApplicationWindow();
// Runs an action from the message loop, after what is already waiting.
void PostToMessageLoop(std::function<void()> action);
// Tells the message loop that this thread has posted a message, which the
// next pending-input processing must see (see ProcessMessages).
void NoteMessagePosted();
// Shows the captions that labels have been given within the last frame.
void ShowPendingCaptions();
// Handles the window's keyboard rules for a message taken from the queue:
// true when the message was taken and must not be dispatched.
bool PreTranslateKey(const MSG& message);
// The control that is to have the focus when the form next becomes active.
void RememberFocus(HWND form, HWND control);
// The form that a window belongs to, or null.
TForm* FormOfWindow(HWND window);

}  // namespace tarvel
