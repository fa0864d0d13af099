// What every control does in Win32: its window, place, font, colours,
// enabled state, visibility and focus; the notifications a parent passes on;
// and the system's conversions the neutral code is built on.

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "native_control.h"
#include "readable_colour.h"
#include "data/widechars.h"
#include "textcodes.h"

namespace tarvel {

namespace {

const wchar_t* const kControlProperty = L"TarvelControl";

// Controls made without a parent stand on a hidden window of their own.
HWND ParkingWindow()
{
    static HWND parking = CreateWindowExW(0, FormClass(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
    return parking;
}

int windowDpi = 0;

int ScreenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool HasFace(const wchar_t* face)
{
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

// The core's conversions, which the system calls use too.
std::wstring Wide(const std::string& utf8) { return sys::WideFromUtf8(utf8); }

std::string Utf8(const wchar_t* wide, int length)
{
    return length <= 0 ? std::string() : sys::Utf8FromWide(std::wstring_view(wide, static_cast<size_t>(length)));
}

std::string Utf8(const std::wstring& wide) { return Utf8(wide.data(), static_cast<int>(wide.size())); }

std::wstring WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int n = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

NativeControl::NativeControl(TControl& owner, HWND handle) : owner_(owner), handle_(handle)
{
    SetPropW(handle_, kControlProperty, this);
}

NativeControl::~NativeControl()
{
    if (handle_ && IsWindow(handle_)) {
        RemovePropW(handle_, kControlProperty);
        DestroyWindow(handle_);
    }
}

NativeControl* NativeControl::Of(HWND handle)
{
    return handle ? static_cast<NativeControl*>(GetPropW(handle, kControlProperty)) : nullptr;
}

COLORREF ColourOf(TColor colour)
{
    switch (colour) {
    case TColor::Black:
        return RGB(0, 0, 0);
    case TColor::Blue:
        return RGB(0, 0, 255);
    case TColor::Red:
        return RGB(255, 0, 0);
    case TColor::WindowText:
        break;
    }
    return GetSysColor(COLOR_WINDOWTEXT);
}

namespace {

Rgb RgbOf(COLORREF colour) { return (Rgb{GetRValue(colour)} << 16) | (Rgb{GetGValue(colour)} << 8) | GetBValue(colour); }

COLORREF ColorRefOf(Rgb colour) { return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF); }

bool IsClass(HWND window, const wchar_t* name)
{
    wchar_t found[32] = {};
    GetClassNameW(window, found, 32);
    return lstrcmpiW(found, name) == 0;
}

}  // namespace

COLORREF ReadableTextColour(COLORREF colour, int background)
{
    const int systemText = background == COLOR_WINDOW ? COLOR_WINDOWTEXT : COLOR_BTNTEXT;
    return ColorRefOf(
        ReadableOn(RgbOf(colour), RgbOf(GetSysColor(background)), RgbOf(GetSysColor(systemText))));
}

int TextBackground(const NativeControl& native)
{
    const HWND window = native.Handle();
    // an edit that takes input and a list ask for the window colour; a
    // read-only edit asks as a static control does
    const bool readOnly = (GetWindowLongW(window, GWL_STYLE) & ES_READONLY) != 0;
    if ((IsClass(window, L"Edit") && !readOnly) || IsClass(window, L"ComboBox"))
        return COLOR_WINDOW;
    if (IsClass(window, L"Static") || IsClass(window, L"Edit"))
        return native.buttonFace ? COLOR_BTNFACE : COLOR_WINDOW;
    return COLOR_BTNFACE;  // buttons, group boxes and the window itself
}

ShownColours TextColoursOf(const TControl& control)
{
    const NativeControl& native = control.Native();
    const int background = TextBackground(native);
    return {RgbOf(ReadableTextColour(native.textColour, background)), RgbOf(GetSysColor(background))};
}

int WindowDpi()
{
    if (windowDpi == 0)
        windowDpi = ScreenDpi();
    return windowDpi;
}

void SetWindowDpi(int dpi) { windowDpi = dpi > 0 ? dpi : ScreenDpi(); }

HFONT SansFont(int points, bool bold)
{
    static std::map<std::tuple<int, bool, int>, HFONT> fonts;
    const auto key = std::make_tuple(points, bold, WindowDpi());
    if (const auto known = fonts.find(key); known != fonts.end())
        return known->second;
    LOGFONTW font{};
    static const bool hasSansSerif = HasFace(L"MS Sans Serif");
    if (hasSansSerif) {
        wcscpy(font.lfFaceName, L"MS Sans Serif");
        font.lfCharSet = DEFAULT_CHARSET;
    } else {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        font = metrics.lfMessageFont;
        font.lfItalic = FALSE;
    }
    font.lfHeight = -MulDiv(points, WindowDpi(), 72);
    font.lfWidth = 0;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    const HFONT created = CreateFontIndirectW(&font);
    fonts.emplace(key, created);
    return created;
}

namespace {

// A device context of our own for measuring, with the font last asked about.
HDC MeasuringContext(HFONT font)
{
    static const HDC context = CreateCompatibleDC(nullptr);
    static HFONT selected = nullptr;
    if (font != selected) {
        SelectObject(context, font);
        selected = font;
    }
    return context;
}

}  // namespace

int TextHeight(HFONT font)
{
    static std::map<HFONT, int> heights;
    if (const auto known = heights.find(font); known != heights.end())
        return known->second;
    TEXTMETRICW metrics{};
    GetTextMetricsW(MeasuringContext(font), &metrics);
    heights.emplace(font, metrics.tmHeight);
    return metrics.tmHeight;
}

SIZE TextExtent(HFONT font, const std::wstring& text)
{
    const HDC context = MeasuringContext(font);
    if (text.empty())
        return {0, TextHeight(font)};
    if (text.find_first_of(L"\t\r\n") == std::wstring::npos) {
        SIZE size{};
        GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }
    RECT rect{0, 0, 0, 0};
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

bool HandleEndOfSession(UINT message, WPARAM wParam, LRESULT& result)
{
    if (message == WM_QUERYENDSESSION) {
        result = TRUE;
        return true;
    }
    if (message == WM_ENDSESSION) {
        if (wParam)
            ExitProcess(0);
        result = 0;
        return true;
    }
    return false;
}

bool HandleChildNotification(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND: {
        NativeControl* control = NativeControl::Of(reinterpret_cast<HWND>(lParam));
        if (!control || !control->onCommand)
            return false;
        control->onCommand(HIWORD(wParam));
        result = 0;
        return true;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        NativeControl* control = NativeControl::Of(item->hwndItem);
        if (!control || !control->onDrawItem)
            return false;
        control->onDrawItem(*item);
        result = TRUE;
        return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
        NativeControl* control = NativeControl::Of(reinterpret_cast<HWND>(lParam));
        if (!control)
            return false;
        const HDC dc = reinterpret_cast<HDC>(wParam);
        // a read-only edit asks as a static control does, and keeps the window colour
        const bool face = (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) && control->buttonFace;
        const int background = face ? COLOR_BTNFACE : COLOR_WINDOW;
        SetTextColor(dc, ReadableTextColour(control->textColour, background));
        SetBkColor(dc, GetSysColor(background));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(background));
        return true;
    }
    default:
        return false;
    }
}

const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, HICON icon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
    return name;
}

HWND CreateChild(TWinControl* parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD exStyle)
{
    const HWND parentWindow = parent ? HandleOf(parent) : ParkingWindow();
    return CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                           parentWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
}

HICON ResourceIcon(const wchar_t* name, int size)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

TControl::~TControl() = default;

void TControl::SetNative(std::unique_ptr<NativeControl> native)
{
    native_ = std::move(native);
    // a control takes its parent's font and colour until it is given its own
    NativeControl* parent = parent_ ? &parent_->Native() : nullptr;
    native_->font = parent && parent->font ? parent->font : SansFont(8, false);
    native_->textColour = parent ? parent->textColour : ColourOf(TColor::WindowText);
    SendMessageW(native_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(native_->font), FALSE);
}

void TControl::SetBounds(const TRect& design)
{
    native_->design = design;
    native_->placed = true;
    const HWND window = native_->Handle();
    if (design.Width == 0 && design.Height == 0) {
        SetWindowPos(window, nullptr, Scaled(design.Left), Scaled(design.Top), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int width = Scaled(design.Width);
    const int height = native_->WindowHeight(width, Scaled(design.Height));
    SetWindowPos(window, nullptr, Scaled(design.Left), Scaled(design.Top), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetFont(const TFont& font)
{
    native_->designFont = font;
    native_->ownFont = true;
    native_->font = SansFont(font.Points, font.Bold);
    native_->textColour = ColourOf(font.Color);
    SendMessageW(native_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(native_->font), TRUE);
    if (auto* label = dynamic_cast<TLabel*>(this))
        label->SetCaption(label->Caption());  // sized anew in its font
}

void TControl::SetEnabled(bool enabled)
{
    const HWND window = native_->Handle();
    const HWND focused = GetFocus();
    if (!enabled && focused && (focused == window || IsChild(window, focused))) {
        // the focus goes to the window itself, not on to the next control
        if (TForm* form = Form())
            ::SetFocus(HandleOf(form));
    }
    EnableWindow(window, enabled ? TRUE : FALSE);
}

bool TControl::Enabled() const { return IsWindowEnabled(native_->Handle()) != FALSE; }

void TControl::SetVisible(bool visible) { ShowWindow(native_->Handle(), visible ? SW_SHOWNA : SW_HIDE); }

bool TControl::Visible() const { return (GetWindowLongW(native_->Handle(), GWL_STYLE) & WS_VISIBLE) != 0; }

void TWinControl::SetFocus()
{
    const HWND window = Native().Handle();
    const HWND root = GetAncestor(window, GA_ROOT);
    // A window that is not on the screen is not activated for it: the control
    // takes the focus when its window is shown.
    if (root && root != window && !IsWindowVisible(root)) {
        RememberFocus(root, window);
        return;
    }
    ::SetFocus(window);
}

bool TWinControl::Focused() const { return GetFocus() == Native().Handle(); }

// The core takes file names as UTF-8 and turns them into UTF-16 itself.
std::string FileNameBytes(const std::string& fileName) { return fileName; }
std::string FromFileNameBytes(const std::string& bytes) { return bytes; }

std::string LowerCase(const std::string& text)
{
    std::wstring wide = Wide(text);
    if (!wide.empty())
        CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8(wide);
}

}  // namespace tarvel
