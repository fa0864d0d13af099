// The window tests' driver on the Qt backend: keys through QTest, queued
// input through Qt's event queue.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "native_control.h"
#include "window_fixture.h"

namespace tarvel::testing {

namespace {

Qt::Key QtKey(Key key)
{
    switch (key) {
    case Key::Enter:
        return Qt::Key_Return;
    case Key::KeypadEnter:
        return Qt::Key_Enter;
    case Key::Space:
        return Qt::Key_Space;
    case Key::Escape:
        return Qt::Key_Escape;
    case Key::Tab:
        return Qt::Key_Tab;
    case Key::Down:
        return Qt::Key_Down;
    case Key::A:
        return Qt::Key_A;
    case Key::C:
        return Qt::Key_C;
    }
    return Qt::Key_unknown;
}

Qt::KeyboardModifiers QtModifiers(int modifiers)
{
    Qt::KeyboardModifiers result;
    if (modifiers & kShift)
        result |= Qt::ShiftModifier;
    if (modifiers & kCtrl)
        result |= Qt::ControlModifier;
    if (modifiers & kAlt)
        result |= Qt::AltModifier;
    return result;
}

}  // namespace

void ShowAndActivate(TForm& form)
{
    form.ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(&form)));
}

void Reactivate(TForm& form)
{
    QtWidget(&form)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(&form)));
}

void ShowPlain(TForm& form) { ShowAndActivate(form); }

struct DarkDesktopTheme::Saved {
    QString style;
    QPalette palette;
};

DarkDesktopTheme::DarkDesktopTheme() : saved_(new Saved{QApplication::style()->name(), QApplication::palette()})
{
    // The dark palette the Fusion style is commonly given.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(dark);
}

DarkDesktopTheme::~DarkDesktopTheme()
{
    QApplication::setStyle(saved_->style);
    QApplication::setPalette(saved_->palette);
}

void Type(TForm& form, Key key, int modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QtWidget(&form);
    Qt::Key qtKey = QtKey(key);
    if (key == Key::Tab && (modifiers & kShift))
        qtKey = Qt::Key_Backtab;
    QTest::keyClick(target, qtKey, QtModifiers(modifiers));
}

void PostKey(TWinControl& target, Key key)
{
    QWidget* widget = QtWidget(&target);
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, QtKey(key), Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, QtKey(key), Qt::NoModifier));
}

std::string ClipboardText() { return ToUtf8(QGuiApplication::clipboard()->text()); }

void Later(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

std::string ShownCaption(const TLabel& label)
{
    return ToUtf8(static_cast<const QLabel*>(label.Native().Widget())->text());
}

}  // namespace tarvel::testing
