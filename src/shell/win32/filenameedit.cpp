// The file-name field in Win32: an edit control with its browse button inside
// at the right end (an owner-drawn button with the open-folder picture), and
// the system's file-open dialog.


#include <algorithm>
#include <vector>

#include "native_control.h"

#include <commdlg.h>

namespace tarvel {

namespace {

constexpr const wchar_t* kPreviousProc = L"TarvelEditProc";
constexpr const wchar_t* kBrowseButton = L"TarvelBrowseButton";

HWND BrowseButtonOf(HWND edit) { return static_cast<HWND>(GetPropW(edit, kBrowseButton)); }

void DrawBrowseButton(const DRAWITEMSTRUCT& item)
{
    RECT rect = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    DrawFrameControl(item.hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const int size = std::min(rect.right - rect.left, rect.bottom - rect.top) - 4;
    static std::vector<std::pair<int, HICON>> folders;  // one picture per size, for the program's run
    HICON folder = nullptr;
    for (const auto& [known, icon] : folders) {
        if (known == size)
            folder = icon;
    }
    if (!folder) {
        folder = ResourceIcon(L"PICTURE_FOLDER", size);
        folders.emplace_back(size, folder);
    }
    if (folder && size > 0) {
        const int shift = pushed ? 1 : 0;
        DrawIconEx(item.hDC, (rect.left + rect.right - size) / 2 + shift, (rect.top + rect.bottom - size) / 2 + shift,
                   folder, size, size, 0, nullptr, DI_NORMAL);
    }
}

// The browse button stands at the right end inside the edit, as wide as the
// edit is high; the text keeps clear of it.
void PlaceBrowseButton(HWND edit)
{
    const HWND button = BrowseButtonOf(edit);
    RECT client;
    GetClientRect(edit, &client);
    const int width = client.bottom - client.top;
    SetWindowPos(button, nullptr, client.right - width, 0, width, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width + 1));
}

// The edit takes its browse button's notifications, as a parent does.
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, kPreviousProc));
    const HWND button = BrowseButtonOf(window);
    switch (message) {
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == button && HIWORD(wParam) == BN_CLICKED) {
            if (NativeControl* native = NativeControl::Of(window)) {
                auto* field = static_cast<TFilenameEdit*>(&native->Owner());
                Application->Dispatch([field] { field->Browse(); });
            }
            return 0;
        }
        break;
    case WM_DRAWITEM:
        if (reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem == button) {
            DrawBrowseButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_SIZE: {
        const LRESULT done = CallWindowProcW(previous, window, message, wParam, lParam);
        PlaceBrowseButton(window);
        return done;
    }
    case WM_SETFONT: {
        const LRESULT done = CallWindowProcW(previous, window, message, wParam, lParam);
        PlaceBrowseButton(window);  // a new font resets the margins
        return done;
    }
    default:
        break;
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

// The system's own "drive not ready" boxes stay away while the dialog is open.
class CriticalErrorBoxesOff {
public:
    CriticalErrorBoxesOff() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~CriticalErrorBoxesOff() { SetErrorMode(previous_); }
    CriticalErrorBoxesOff(const CriticalErrorBoxesOff&) = delete;
    CriticalErrorBoxesOff& operator=(const CriticalErrorBoxesOff&) = delete;

private:
    UINT previous_;
};

std::string ShowFileOpenDialog(TFilenameEdit& field, const BrowseStart& start)
{
    // pairs of description and pattern, each ended by a NUL, the list by another
    std::wstring filter = Wide(field.Filter());
    for (wchar_t& c : filter) {
        if (c == L'|')
            c = L'\0';
    }
    filter.append(2, L'\0');
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring preset = Wide(start.presetName);
    if (preset.size() < file.size())
        std::copy(preset.begin(), preset.end(), file.begin());
    const std::wstring folder = Wide(start.folder);
    const std::wstring title = Wide(field.DialogTitle());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    TForm* form = field.Form();
    dialog.hwndOwner = form ? HandleOf(form) : ApplicationWindow();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING |
                   OFN_NOCHANGEDIR;
    const CriticalErrorBoxesOff quiet;
    if (!GetOpenFileNameW(&dialog))
        return {};
    return Utf8(file.data(), static_cast<int>(wcsnlen(file.data(), file.size())));
}

HWND Edit(const TFilenameEdit& field) { return field.Native().Handle(); }

}  // namespace

TFilenameEdit::TFilenameEdit(TWinControl* parent, const std::string& dialogTitle, const std::string& filter)
    : TWinControl(parent), PickFile(ShowFileOpenDialog), dialogTitle_(dialogTitle), filter_(filter)
{
    const HWND edit = CreateChild(parent, L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPCHILDREN,
                                  WS_EX_CLIENTEDGE);
    // the browse button is no tab stop: the field has the focus after the dialog
    const HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, edit,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    SetPropW(edit, kBrowseButton, button);
    SetPropW(edit, kPreviousProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc));
    SetNative(std::make_unique<NativeControl>(*this, edit));
    Native().onCommand = [this](int code) {
        if (code == EN_CHANGE)
            Changed();
    };
}

std::string TFilenameEdit::Text() const { return Utf8(WindowText(Edit(*this))); }

void TFilenameEdit::SetText(const std::string& text) { SetWindowTextW(Edit(*this), Wide(text).c_str()); }

}  // namespace tarvel
