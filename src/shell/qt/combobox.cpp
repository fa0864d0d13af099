// A drop-down list in the classic manner: the list opens below the field and
// shows a set number of items at a time, in rows of a set height, with a
// scroll bar for the rest. The user picks an item and cannot type.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyledItemDelegate>

#include "native_control.h"

namespace tarvel {

namespace {

// Styles such as Fusion open a non-editable list like a menu laid over the
// field with every item at once, ignoring the number of visible items.
class ListPopupStyle : public QProxyStyle {
public:
    // the application's style, also when chosen with -style
    ListPopupStyle() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Shared by every list and owned by the application, so that it outlives them.
QStyle* SharedListPopupStyle()
{
    static QPointer<ListPopupStyle> style;
    if (!style) {
        style = new ListPopupStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

class FixedRowDelegate : public QStyledItemDelegate {
public:
    FixedRowDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_);
    }

private:
    int rowHeight_;
};

// Enter passes on to the group, whose Start button it presses, also under a
// GNOME or GTK desktop theme, where it would open the list.
class ListWidget : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsEnterKey(*event)) {
            event->ignore();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

QComboBox* List(const TComboBox& box) { return static_cast<QComboBox*>(box.Native().Widget()); }

}  // namespace

TComboBox::TComboBox(TWinControl* parent, int dropDownCount, int itemHeight) : TWinControl(parent)
{
    auto* list = new ListWidget(QtWidget(parent));
    list->setEditable(false);
    list->setStyle(SharedListPopupStyle());
    // after the style, which would put its own delegate in
    list->setItemDelegate(new FixedRowDelegate(Scaled(itemHeight), list));
    list->setMaxVisibleItems(dropDownCount);
    SetNative(std::make_unique<NativeControl>(*this, list));
}

void TComboBox::AddItems(const std::vector<std::string>& items)
{
    for (const std::string& item : items)
        List(*this)->addItem(FromUtf8(item));
}

int TComboBox::Count() const { return List(*this)->count(); }
std::string TComboBox::Item(int index) const { return ToUtf8(List(*this)->itemText(index)); }
int TComboBox::ItemIndex() const { return List(*this)->currentIndex(); }
void TComboBox::SetItemIndex(int index) { List(*this)->setCurrentIndex(index); }
std::string TComboBox::Text() const { return ToUtf8(List(*this)->currentText()); }

}  // namespace tarvel
