// The form in Qt: a top-level widget with a dialog frame and the window's
// keyboard rules.

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "label.h"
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

    // A window placed before it was shown, with its frame guessed, is
    // placed again once the frame is known.
    void PlaceWhenShown(int clientWidth, int clientHeight) { placeWhenShown_ = QSize(clientWidth, clientHeight); }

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
        if (placeWhenShown_.isValid()) {
            const QSize size = placeWhenShown_;
            placeWhenShown_ = QSize();
            owner_.PlaceOnWorkArea(size.width(), size.height());
        }
        owner_.Activated();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        owner_.Resized();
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
    QSize placeWhenShown_;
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

namespace {

// The frame the window manager puts around the window: known once the window
// is on the screen, until then the style's caption and borders.
QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (window.isVisible() && frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    const int border = 4;
    const int caption = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {border, caption + border, border, border};
}

}  // namespace

void TForm::SetSizeable(int minClientWidth, int minClientHeight)
{
    sizeable_ = true;
    minClientWidth_ = minClientWidth;
    minClientHeight_ = minClientHeight;
    QWidget* window = Native().Widget();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    window->setMinimumSize(qRound(minClientWidth * scale_), qRound(minClientHeight * scale_));
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TForm::PlaceOnWorkArea(int clientWidth, int clientHeight)
{
    QWidget* window = Native().Widget();
    if (!window->isVisible())
        static_cast<FormWidget*>(window)->PlaceWhenShown(clientWidth, clientHeight);
    const TRect area = WorkArea();
    const QMargins frame = FrameMargins(*window);
    const int roomWidth = area.Width - frame.left() - frame.right();
    const int roomHeight = area.Height - frame.top() - frame.bottom();
    // never larger than the work area, even below the window's minimum
    const int width = std::min(qRound(clientWidth * scale_), roomWidth);
    const int height = std::min(qRound(clientHeight * scale_), roomHeight);
    window->setMinimumSize(std::min(window->minimumWidth(), width), std::min(window->minimumHeight(), height));
    window->resize(width, height);
    // a window's position is its frame's
    window->move(area.Left + (roomWidth - width) / 2, area.Top + (roomHeight - height) / 2);
}

int TForm::ClientWidth() const { return static_cast<int>(Native().Widget()->width() / scale_); }
int TForm::ClientHeight() const { return static_cast<int>(Native().Widget()->height() / scale_); }

TRect TForm::FrameBounds() const
{
    const QWidget* window = Native().Widget();
    const QMargins frame = FrameMargins(*window);
    return {window->x(), window->y(), window->width() + frame.left() + frame.right(),
            window->height() + frame.top() + frame.bottom()};
}

void TForm::Update()
{
    QWidget* window = Native().Widget();
    for (LabelWidget* label : window->findChildren<LabelWidget*>())
        label->ShowPendingCaption();
    window->repaint();
}

TRect TControl::BoundsInForm() const
{
    const QWidget* widget = native_->Widget();
    const QWidget* window = widget->window();
    const QPoint corner = widget->mapTo(window, QPoint(0, 0));
    return {corner.x(), corner.y(), widget->width(), widget->height()};
}

TRect NativeWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {area.left(), area.top(), area.width(), area.height()};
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
