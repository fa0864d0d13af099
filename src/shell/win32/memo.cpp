// The read-only text view in Win32: a multi-line edit control that the user
// cannot change, on the window colour as an editable one. The control keeps
// its lines ended by CR LF; the framework's text has "\n".

#include <algorithm>

#include "native_control.h"

namespace tarvel {

namespace {

// The control's text with its lines ended by "\n".
std::string FrameworkText(const std::wstring& text)
{
    std::wstring lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        lines += text[i];
    }
    return Utf8(lines);
}

}  // namespace

TMemo::TMemo(TWinControl* parent) : TWinControl(parent)
{
    const HWND edit = CreateChild(parent, L"EDIT", L"",
                                  WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                  WS_EX_CLIENTEDGE);
    SetNative(std::make_unique<NativeControl>(*this, edit));
    Native().buttonFace = false;
    // in dialog units, four to an average character
    int tabStop = 16;
    SendMessageW(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
}

void TMemo::SetText(const std::string& text)
{
    std::wstring lines;
    for (wchar_t c : Wide(text)) {
        if (c == L'\n')
            lines += L'\r';
        lines += c;
    }
    SetWindowTextW(Native().Handle(), lines.c_str());
}

std::string TMemo::SelectedText() const
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Native().Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = WindowText(Native().Handle());
    return FrameworkText(text.substr(std::min<size_t>(start, text.size()), end > start ? end - start : 0));
}

void TMemo::ScrollToEnd() { SendMessageW(Native().Handle(), WM_VSCROLL, SB_BOTTOM, 0); }

std::string TMemo::Text() const { return FrameworkText(WindowText(Native().Handle())); }

}  // namespace tarvel
