// The form in Win32: a window with a dialog frame, owned by the application
// window, and the window's keyboard rules, applied to every key message the
// message loop takes for it.

#include <algorithm>

#include "native.h"
#include "native_control.h"

namespace tarvel {

namespace {

// Sizes in the design are those of a window font whose text is 13 pixels high.
constexpr double kDesignTextHeight = 13;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;

TForm* FormOf(HWND window)
{
    NativeControl* native = NativeControl::Of(window);
    return native ? dynamic_cast<TForm*>(&native->Owner()) : nullptr;
}

// Per form: the control that had the focus when the form was last active,
// or that is to have it when the form is first shown.
std::vector<std::pair<HWND, HWND>>& FocusToRestore()
{
    static std::vector<std::pair<HWND, HWND>> focus;
    return focus;
}

void OnActivated(HWND window, bool active)
{
    auto& focus = FocusToRestore();
    auto entry = std::find_if(focus.begin(), focus.end(), [window](const auto& e) { return e.first == window; });
    if (!active) {
        const HWND focused = GetFocus();
        if (focused && IsChild(window, focused))
            RememberFocus(window, focused);
        return;
    }
    HWND restore = entry != focus.end() ? entry->second : nullptr;
    if (entry != focus.end())
        focus.erase(entry);
    if (!restore || !IsWindow(restore) || !IsWindowEnabled(restore) || !IsChild(window, restore))
        restore = GetFocus() && IsChild(window, GetFocus()) ? GetFocus() : window;
    SetFocus(restore);
}

// Lays a control and its children out again at the window's new scale:
// fonts at the new density, places and sizes from the design.
void LayOutAgain(TControl& control, HFONT parentFont)
{
    NativeControl& native = control.Native();
    if (native.ownFont) {
        native.font = SansFont(native.designFont.Points, native.designFont.Bold);
    } else {
        native.font = parentFont;
    }
    SendMessageW(native.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(native.font), FALSE);
    if (auto* list = dynamic_cast<TComboBox*>(&control))
        LayOutListRows(*list);
    if (native.placed)
        control.SetBounds(native.design);
    if (auto* label = dynamic_cast<TLabel*>(&control))
        label->SetCaption(label->Caption());
    if (auto* container = dynamic_cast<TWinControl*>(&control)) {
        for (const auto& child : container->Controls())
            LayOutAgain(*child, native.font);
    }
}

// The window's outer size for a client area of this size, in its present style.
SIZE FrameSize(HWND window, int clientWidth, int clientHeight)
{
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

int ScaledSize(double design, double scale) { return static_cast<int>(design * scale + 0.5); }

void Rescale(TForm& form, int dpi, const RECT& suggested)
{
    SetWindowDpi(dpi);
    NativeControl& native = form.Native();
    form.SetWindowFont(native.designFont);
    for (const auto& child : form.Controls())
        LayOutAgain(*child, native.font);
    if (form.Sizeable()) {
        // the size the user gave it, at the new scale, as the system suggests
        SetWindowPos(native.Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // the client area of the design at the new scale, where the system suggests
        form.SetPlacement(suggested.left, suggested.top, native.design.Width, native.design.Height);
    }
    InvalidateRect(native.Handle(), nullptr, TRUE);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandleChildNotification(window, message, wParam, lParam, result) || HandleEndOfSession(message, wParam, result))
        return result;
    switch (message) {
    case WM_CLOSE:
        if (TForm* form = FormOf(window); form && Application && Application->MainForm() == form) {
            // the main window stays on the screen until the program ends
            Application->Terminate();
            return 0;
        }
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_ACTIVATE:
        OnActivated(window, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SIZE:
        if (TForm* form = FormOf(window))
            form->Resized();
        return 0;
    case WM_GETMINMAXINFO:
        if (TForm* form = FormOf(window); form && form->Sizeable()) {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            const SIZE least = FrameSize(window, ScaledSize(form->MinClientWidth(), form->ScaleFactor()),
                                         ScaledSize(form->MinClientHeight(), form->ScaleFactor()));
            const TRect area = WorkArea();  // a window on a small screen fits it still
            limits->ptMinTrackSize = {std::min<LONG>(least.cx, area.Width), std::min<LONG>(least.cy, area.Height)};
        }
        return 0;
    case WM_DPICHANGED:
        if (TForm* form = FormOf(window))
            Rescale(*form, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

TWinControl* ControlOfWindow(HWND window)
{
    for (HWND w = window; w; w = GetParent(w)) {
        if (NativeControl* native = NativeControl::Of(w)) {
            if (auto* control = dynamic_cast<TWinControl*>(&native->Owner()))
                return control;
        }
        if (GetWindowLongW(w, GWL_STYLE) & WS_POPUP)
            break;
    }
    return nullptr;
}

bool IsUsable(TWinControl* control)
{
    const HWND window = HandleOf(control);
    return IsWindowVisible(window) && IsWindowEnabled(window);
}

void MoveFocus(TForm& form, bool forward)
{
    const std::vector<TWinControl*>& order = form.TabOrder();
    if (order.empty())
        return;
    const auto count = static_cast<int>(order.size());
    const TWinControl* current = form.ActiveControl();
    int at = static_cast<int>(std::find(order.begin(), order.end(), current) - order.begin());
    if (at == count)
        at = forward ? -1 : count;
    for (int step = 1; step <= count; ++step) {
        const int next = ((at + (forward ? step : -step)) % count + count) % count;
        if (IsUsable(order[next])) {
            order[next]->SetFocus();
            if (dynamic_cast<TFilenameEdit*>(order[next]))
                SendMessageW(HandleOf(order[next]), EM_SETSEL, 0, -1);
            return;
        }
    }
}

bool IsDroppedDown(const TWinControl* control)
{
    return dynamic_cast<const TComboBox*>(control) && SendMessageW(HandleOf(control), CB_GETDROPPEDSTATE, 0, 0);
}

}  // namespace

const wchar_t* FormClass()
{
    static const wchar_t* const name =
        RegisterWindowClass(L"TarvelForm", FormProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return name;
}

void RememberFocus(HWND form, HWND control)
{
    auto& focus = FocusToRestore();
    auto entry = std::find_if(focus.begin(), focus.end(), [form](const auto& e) { return e.first == form; });
    if (entry == focus.end())
        focus.emplace_back(form, control);
    else
        entry->second = control;
}

TForm* FormOfWindow(HWND window)
{
    const HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    return root ? FormOf(root) : nullptr;
}

bool PreTranslateKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN && message.message != WM_CHAR)
        return false;
    TForm* form = FormOfWindow(message.hwnd);
    if (!form)
        return false;
    TWinControl* focused = ControlOfWindow(message.hwnd);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const WPARAM key = message.wParam;

    if (message.message == WM_CHAR) {  // the characters of the keys taken below
        const bool selectAll = key == 1 && dynamic_cast<TMemo*>(focused);
        return key == L'\t' || key == L'\r' || key == L'\n' || key == 27 || selectAll;
    }
    if (message.message == WM_SYSKEYDOWN) {
        if (key == VK_DOWN) {
            if (auto* field = dynamic_cast<TFilenameEdit*>(focused)) {
                Application->Dispatch([field] { field->Browse(); });
                return true;
            }
        }
        return false;
    }
    switch (key) {
    case 'A':
        // the text view selects all of its text, which a multi-line edit does not by itself
        if (!ctrl || shift || !dynamic_cast<TMemo*>(focused))
            return false;
        SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
        return true;
    case VK_TAB:
        if (ctrl)
            return false;
        MoveFocus(*form, !shift);
        return true;
    case VK_RETURN:
        if (IsDroppedDown(focused))
            return false;  // the list closes
        if (shift || ctrl || (message.lParam & (1 << 30)))
            return true;  // not with Shift or Ctrl, and a held key presses once
        if (auto* button = dynamic_cast<TBitBtn*>(focused)) {
            if (button->Enabled())
                button->Click();
        } else if (TBitBtn* button = form->DefaultButtonFor(focused)) {
            button->Click();
        }
        return true;
    case VK_ESCAPE:
        // no cancel button: Esc does nothing, but closes a dropped-down list
        return !IsDroppedDown(focused);
    default:
        return false;
    }
}

TForm::TForm() : TWinControl(nullptr)
{
    const HWND window = CreateWindowExW(kDialogExStyle, FormClass(), L"", kDialogStyle, 0, 0, 0, 0,
                                        ApplicationWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // the system menu holds only Move and Close
    if (const HMENU menu = GetSystemMenu(window, FALSE)) {
        for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
            DeleteMenu(menu, command, MF_BYCOMMAND);
    }
    SetNative(std::make_unique<NativeControl>(*this, window));
}

TForm::~TForm()
{
    auto& focus = FocusToRestore();
    const HWND window = Native().Handle();
    focus.erase(std::remove_if(focus.begin(), focus.end(), [window](const auto& e) { return e.first == window; }),
                focus.end());
}

void TForm::SetCaption(const std::string& caption) { SetWindowTextW(Native().Handle(), Wide(caption).c_str()); }

std::string TForm::Caption() const { return Utf8(WindowText(Native().Handle())); }

void TForm::SetWindowFont(const TFont& font)
{
    Native().designFont = font;
    Native().font = SansFont(font.Points, font.Bold);
    Native().textColour = ColourOf(font.Color);
    scale_ = TextHeight(Native().font) / kDesignTextHeight;
}

void TForm::SetPlacement(int left, int top, int clientWidth, int clientHeight)
{
    Native().design = {left, top, clientWidth, clientHeight};
    const int width = static_cast<int>(clientWidth * scale_ + 0.5);
    const int height = static_cast<int>(clientHeight * scale_ + 0.5);
    const HWND window = Native().Handle();
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, kDialogStyle, FALSE, kDialogExStyle);
    SetWindowPos(window, nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // the frame of a window on a screen of another density may differ from
    // the system's measure: the client area is what counts
    RECT client;
    GetClientRect(window, &client);
    if (client.right != width || client.bottom != height) {
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                     frame.bottom - frame.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm::SetSizeable(int minClientWidth, int minClientHeight)
{
    sizeable_ = true;
    minClientWidth_ = minClientWidth;
    minClientHeight_ = minClientHeight;
    const HWND window = Native().Handle();
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(kDialogStyle | WS_THICKFRAME | WS_MAXIMIZEBOX));
    SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(kDialogExStyle & ~WS_EX_DLGMODALFRAME));
    // the system menu as the frame allows: Restore, Move, Size, Maximize and Close
    GetSystemMenu(window, TRUE);
    if (const HMENU menu = GetSystemMenu(window, FALSE))
        DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::PlaceOnWorkArea(int clientWidth, int clientHeight)
{
    const HWND window = Native().Handle();
    Native().design = {0, 0, clientWidth, clientHeight};
    const TRect area = WorkArea();
    const SIZE wanted = FrameSize(window, ScaledSize(clientWidth, scale_), ScaledSize(clientHeight, scale_));
    // never larger than the work area, even below the window's minimum
    const int width = std::min<int>(wanted.cx, area.Width);
    const int height = std::min<int>(wanted.cy, area.Height);
    SetWindowPos(window, nullptr, area.Left + (area.Width - width) / 2, area.Top + (area.Height - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::ClientWidth() const
{
    RECT client;
    GetClientRect(Native().Handle(), &client);
    return static_cast<int>(client.right / scale_);
}

int TForm::ClientHeight() const
{
    RECT client;
    GetClientRect(Native().Handle(), &client);
    return static_cast<int>(client.bottom / scale_);
}

TRect TForm::FrameBounds() const
{
    RECT frame;
    GetWindowRect(Native().Handle(), &frame);
    return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

void TForm::Update()
{
    ShowPendingCaptions();
    RedrawWindow(Native().Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

TRect TControl::BoundsInForm() const
{
    const HWND window = native_->Handle();
    const HWND form = GetAncestor(window, GA_ROOT);
    RECT bounds;
    if (form == window) {
        GetClientRect(window, &bounds);
    } else {
        GetWindowRect(window, &bounds);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&bounds), 2);
    }
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

TRect NativeWorkArea()
{
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

TWinControl* TForm::ActiveControl()
{
    const HWND focused = GetFocus();
    if (!focused || FormOfWindow(focused) != this)
        return nullptr;
    return ControlOfWindow(focused);
}

void TForm::ShowForm()
{
    const HWND window = Native().Handle();
    if (Application && Application->MainForm() == this && ApplicationWindow())
        ShowWindow(ApplicationWindow(), SW_SHOWNA);  // the taskbar entry
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    if (GetActiveWindow() == window && !(GetFocus() && IsChild(window, GetFocus())))
        OnActivated(window, true);
    Activated();
}

void TForm::Close() { SendMessageW(Native().Handle(), WM_CLOSE, 0, 0); }

void NativeApplyTabOrder(TForm&)
{
    // Tab and Shift+Tab follow the form's order in PreTranslateKey.
}

}  // namespace tarvel
