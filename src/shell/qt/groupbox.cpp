// A group box drawn the classic way: an etched frame whose top line runs
// through the middle of the caption, the caption standing on the line near
// the left end.

#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>

#include "native_control.h"

namespace tarvel {

namespace {

constexpr int kCaptionLeft = 8;

class GroupBoxWidget : public QGroupBox {
public:
    GroupBoxWidget(TGroupBox& owner, const QString& caption, QWidget* parent)
        : QGroupBox(caption, parent), owner_(owner)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Enter that a field or the field list of the group passes on presses
    // this group's Start button, or nothing: it never reaches the window,
    // which would start another group's repair. Taken before QGroupBox's
    // own handling, which under a GNOME or GTK desktop theme takes Enter
    // as a press of a group's check box, that this group has not.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsEnterKey(*key) && !key->isAutoRepeat()) {
                key->accept();
                if (TForm* form = owner_.Form()) {
                    if (TBitBtn* button = form->DefaultButtonFor(&owner_))
                        button->Click();
                }
                return true;
            }
        }
        return QGroupBox::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, 0, 0));

        if (title().isEmpty())
            return;
        const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2, metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }

private:
    TGroupBox& owner_;
};

}  // namespace

TGroupBox::TGroupBox(TWinControl* parent, const std::string& caption) : TWinControl(parent)
{
    SetNative(std::make_unique<NativeControl>(*this, new GroupBoxWidget(*this, FromUtf8(caption), QtWidget(parent))));
}

}  // namespace tarvel
