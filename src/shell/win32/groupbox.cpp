// A group box of our own window class: an etched frame whose top line runs
// through the middle of the caption, the caption in the group's font and
// colour near the left end. It holds its controls as their parent and passes
// their notifications on.

#include "native_control.h"

namespace tarvel {

namespace {

constexpr int kCaptionLeft = 8;

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    NativeControl* native = NativeControl::Of(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const HFONT font = native ? native->font : SansFont(8, false);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT frame = client;
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);

    const std::wstring caption = WindowText(window);
    const int length = static_cast<int>(caption.size());
    if (length > 0) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, caption.c_str(), length, &extent);
        RECT area{kCaptionLeft, 0, kCaptionLeft + extent.cx + 2, metrics.tmHeight};
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, native ? ReadableTextColour(native->textColour, COLOR_BTNFACE) : GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, caption.c_str(), length, &area, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
    }
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandleChildNotification(window, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // the frame follows the edges: all of it is drawn again
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
    case WM_SETFONT: {
        const LRESULT done = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return done;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

const wchar_t* GroupBoxClass()
{
    static const wchar_t* const name = RegisterWindowClass(L"TarvelGroupBox", GroupBoxProc);
    return name;
}

TGroupBox::TGroupBox(TWinControl* parent, const std::string& caption) : TWinControl(parent)
{
    SetNative(std::make_unique<NativeControl>(
        *this, CreateChild(parent, GroupBoxClass(), Wide(caption), WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT)));
}

}  // namespace tarvel
