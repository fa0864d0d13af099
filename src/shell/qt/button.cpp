// Push buttons with a picture beside the caption. Enter on a focused button
// presses it, as Space does.

#include <QKeyEvent>
#include <QPushButton>

#include "pictures.h"
#include "native_control.h"

namespace tarvel {

bool IsEnterKey(const QKeyEvent& event)
{
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return enter && !(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

namespace {

class BitBtnWidget : public QPushButton {
public:
    BitBtnWidget(TBitBtn& owner, const QString& caption, int glyphSize, QWidget* parent) : QPushButton(caption, parent)
    {
        if (owner.Kind() != TBitBtnKind::bkCustom) {
            setIcon(owner.Kind() == TBitBtnKind::bkOK ? TickGlyph(glyphSize) : CrossGlyph(glyphSize));
            setIconSize(QSize(glyphSize, glyphSize));
        }
        setAutoDefault(false);
        connect(this, &QPushButton::clicked, this, [&owner] { owner.Click(); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsEnterKey(*event) && !event->isAutoRepeat()) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace

TBitBtn::TBitBtn(TWinControl* parent, TBitBtnKind kind, const std::string& caption) : TWinControl(parent), kind_(kind)
{
    SetNative(std::make_unique<NativeControl>(*this,
                                              new BitBtnWidget(*this, FromUtf8(caption), Scaled(16), QtWidget(parent))));
}

std::string TBitBtn::Caption() const { return ToUtf8(static_cast<QPushButton*>(Native().Widget())->text()); }

}  // namespace tarvel
