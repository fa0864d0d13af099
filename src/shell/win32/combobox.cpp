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
    int HeightBelow() const override { return dropDownHeight; }

    const int dropDownRows;
    const int designRowHeight;
    int dropDownHeight = 0;  // the rows at the window's scale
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
    // the window is as tall as the field and its dropped-down rows
    native.dropDownHeight = native.dropDownRows * rowHeight + 2;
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
