// A label as a static control: plain text without accelerators, sized to its
// text when it is auto-sized.

#include <algorithm>

#include "native_control.h"

namespace tarvel {

namespace {

constexpr const wchar_t* kCaptionProperty = L"TarvelAutoSize";

std::wstring WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int n = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace

TLabel::TLabel(TWinControl* parent, const std::string& caption, bool autoSize) : TControl(parent)
{
    const HWND window = CreateChild(parent, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    SetPropW(window, kCaptionProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(autoSize ? 1 : 0)));
    SetNative(std::make_unique<NativeControl>(*this, window));
    SetCaption(caption);
}

void TLabel::SetCaption(const std::string& caption)
{
    NativeControl& native = Native();
    const std::wstring text = Wide(caption);
    SetWindowTextW(native.Handle(), text.c_str());
    if (!GetPropW(native.Handle(), kCaptionProperty))
        return;
    const SIZE size = TextExtent(native.font, text);
    const int height = std::max<int>(size.cy, TextHeight(native.font));
    RECT current;
    GetWindowRect(native.Handle(), &current);
    if (current.right - current.left != size.cx || current.bottom - current.top != height)
        SetWindowPos(native.Handle(), nullptr, 0, 0, size.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string TLabel::Caption() const { return Utf8(WindowText(Native().Handle())); }

void TLabel::SetAlignment(TAlignment alignment)
{
    const HWND window = Native().Handle();
    LONG style = GetWindowLongW(window, GWL_STYLE) & ~(SS_LEFT | SS_CENTER | SS_RIGHT);
    style |= alignment == TAlignment::Center ? SS_CENTER : SS_LEFT;
    SetWindowLongW(window, GWL_STYLE, style);
    InvalidateRect(window, nullptr, TRUE);
}

// Labels stand on the button face already, the window's own colour.
void TLabel::SetButtonFaceBackground() { Native().buttonFace = true; }

}  // namespace tarvel
