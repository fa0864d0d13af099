// The field list as the system's drop-down list: the user picks an item and
// cannot type; the list opens below the field with a set number of rows of a
// set height.

#include "native_control.h"

namespace tarvel {

namespace {

// The list's window, as tall as its field and its dropped-down rows.
class ComboBoxWindow final : public NativeControl {
public:
    ComboBoxWindow(TControl& owner, HWND handle, int dropDownRows, int designRowHeight)
        : NativeControl(owner, handle), dropDownRows(dropDownRows), designRowHeight(designRowHeight)
    {
    }
    int WindowHeight(int width, int scaledHeight) override;

    const int dropDownRows;
    const int designRowHeight;
    // The rows below the field, with the list's frame, at the window's scale.
    int dropDownHeight = 0;
};

HWND Box(const TComboBox& box) { return box.Native().Handle(); }

}  // namespace

TComboBox::TComboBox(TWinControl* parent, int dropDownCount, int itemHeight) : TWinControl(parent)
{
    const HWND window = CreateChild(parent, L"COMBOBOX", L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    SetNative(std::make_unique<ComboBoxWindow>(*this, window, dropDownCount, itemHeight));
    LayOutListRows(*this);
}

void LayOutListRows(TComboBox& box)
{
    auto& native = static_cast<ComboBoxWindow&>(box.Native());
    const TForm* form = box.Form();
    const int rowHeight = static_cast<int>(native.designRowHeight * (form ? form->ScaleFactor() : 1.0) + 0.5);
    SendMessageW(native.Handle(), CB_SETITEMHEIGHT, 0, rowHeight);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(native.Handle(), &info) || !info.hwndList) {
        native.dropDownHeight = native.dropDownRows * rowHeight + 2;
        return;
    }
    // The list shows whole rows inside its frame.
    RECT frame{0, 0, 0, native.dropDownRows * rowHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(info.hwndList, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(info.hwndList, GWL_EXSTYLE)));
    native.dropDownHeight = frame.bottom - frame.top;
    // The system drops a list no shorter than the list last was: at a smaller
    // scale the rows of the larger one would show.
    RECT list;
    GetWindowRect(info.hwndList, &list);
    SetWindowPos(info.hwndList, nullptr, 0, 0, list.right - list.left, native.dropDownHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The system makes the field as tall as its font needs, whatever height it
// is given, and a window taller than that gives the dropped-down list the
// rest: the rows go below the field's own height.
int ComboBoxWindow::WindowHeight(int width, int)
{
    SetWindowPos(Handle(), nullptr, 0, 0, width, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT field;
    GetWindowRect(Handle(), &field);
    return field.bottom - field.top + dropDownHeight;
}

void TComboBox::AddItems(const std::vector<std::string>& items)
{
    for (const std::string& item : items)
        SendMessageW(Box(*this), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
}

int TComboBox::Count() const { return static_cast<int>(SendMessageW(Box(*this), CB_GETCOUNT, 0, 0)); }

std::string TComboBox::Item(int index) const
{
    const LRESULT length = SendMessageW(Box(*this), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT n = SendMessageW(Box(*this), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return n == CB_ERR ? std::string() : Utf8(text.data(), static_cast<int>(n));
}

int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(Box(*this), CB_GETCURSEL, 0, 0)); }

void TComboBox::SetItemIndex(int index) { SendMessageW(Box(*this), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

std::string TComboBox::Text() const
{
    const int index = ItemIndex();
    return index < 0 ? std::string() : Item(index);
}

}  // namespace tarvel
