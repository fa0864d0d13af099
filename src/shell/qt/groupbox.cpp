// A group box drawn the classic way: an etched frame whose top line runs
// through the middle of the caption, the caption standing on the line near
// the left end.

#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>

#include "native_control.h"

namespace tarvel {

namespace {

constexpr int kCaptionLeft = 8;

class GroupBoxWidget : public QGroupBox {
public:
    GroupBoxWidget(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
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
};

}  // namespace

TGroupBox::TGroupBox(TWinControl* parent, const std::string& caption) : TWinControl(parent)
{
    SetNative(std::make_unique<NativeControl>(*this, new GroupBoxWidget(FromUtf8(caption), QtWidget(parent))));
}

}  // namespace tarvel
