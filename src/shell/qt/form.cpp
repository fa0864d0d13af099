// The form in Qt: a top-level widget with a dialog frame and the window's
// keyboard rules.

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include <cmath>

#include "native.h"
#include "native_control.h"

namespace tarvel {

namespace {

// Sizes in the design are those of a window font whose text is 13 pixels high.
constexpr double kDesignTextHeight = 13;

class FormWidget : public QWidget {
public:
    // Keeps the light WindowPalette whatever the desktop's palette.
    explicit FormWidget(TForm& owner) : owner_(owner) { setPalette(WindowPalette()); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsEnterKey(*event) && !event->isAutoRepeat()) {
            if (TBitBtn* button = owner_.DefaultButton()) {
                event->accept();
                button->Click();
                return;
            }
        }
        if (event->key() == Qt::Key_Escape) {
            event->accept();  // no cancel button: Esc does nothing
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (Application && Application->MainForm() == &owner_) {
            event->ignore();
            Application->Terminate();
            return;
        }
        QWidget::closeEvent(event);
    }

    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        owner_.Activated();
    }

    bool focusNextPrevChild(bool next) override
    {
        // Qt asks for the next control when the focused one is being disabled;
        // the focus goes to the window instead.
        QWidget* focused = focusWidget();
        if (focused && focused != this && !focused->isEnabled()) {
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }

private:
    TForm& owner_;
};

TWinControl* ControlOfWidget(TWinControl& control, const QWidget* widget)
{
    if (control.Native().Widget() == widget)
        return &control;
    for (const auto& child : control.Controls()) {
        if (auto* container = dynamic_cast<TWinControl*>(child.get())) {
            if (TWinControl* found = ControlOfWidget(*container, widget))
                return found;
        }
    }
    return nullptr;
}

}  // namespace

TForm::TForm() : TWinControl(nullptr) { SetNative(std::make_unique<NativeControl>(*this, new FormWidget(*this))); }

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) { Native().Widget()->setWindowTitle(FromUtf8(caption)); }
std::string TForm::Caption() const { return ToUtf8(Native().Widget()->windowTitle()); }

void TForm::SetWindowFont(const TFont& font)
{
    const QFont windowFont = SansFont(font.Points, font.Bold);
    Native().Widget()->setFont(windowFont);
    scale_ = QFontMetrics(windowFont).height() / kDesignTextHeight;
}

void TForm::SetPlacement(int left, int top, int clientWidth, int clientHeight)
{
    QWidget* window = Native().Widget();
    // caption with a close box only; not resizable
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(QSize(qRound(clientWidth * scale_), qRound(clientHeight * scale_)));
    window->move(left, top);
}

TWinControl* TForm::ActiveControl()
{
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* widget = focused; widget; widget = widget->parentWidget()) {
        if (TWinControl* control = ControlOfWidget(*this, widget))
            return control;
    }
    return nullptr;
}

void TForm::ShowForm() { Native().Widget()->show(); }

void TForm::Close() { Native().Widget()->close(); }

void NativeApplyTabOrder(TForm& form)
{
    const std::vector<TWinControl*>& order = form.TabOrder();
    for (size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(QtWidget(order[i]), QtWidget(order[i + 1]));
}

}  // namespace tarvel
