// The read-only text view in Qt: a plain-text edit the user cannot change
// but can select with the mouse and the keyboard (Ctrl+A, Shift+arrows) and
// copy; Tab moves the focus on, as in every other control of the window.

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "native_control.h"

namespace tarvel {

namespace {

QPlainTextEdit* View(const TMemo& memo) { return static_cast<QPlainTextEdit*>(memo.Native().Widget()); }

}  // namespace

TMemo::TMemo(TWinControl* parent) : TWinControl(parent)
{
    auto* view = new QPlainTextEdit(QtWidget(parent));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setTabChangesFocus(true);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetNative(std::make_unique<NativeControl>(*this, view));
}

void TMemo::SetText(const std::string& text)
{
    QPlainTextEdit* view = View(*this);
    view->setTabStopDistance(4 * view->fontMetrics().averageCharWidth());
    view->setPlainText(FromUtf8(text));
    view->verticalScrollBar()->setValue(0);
}

void TMemo::ScrollToEnd()
{
    QPlainTextEdit* view = View(*this);
    view->moveCursor(QTextCursor::End);
    view->ensureCursorVisible();
    // the last block may wrap into lines the cursor's own does not show
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
}

std::string TMemo::Text() const { return ToUtf8(View(*this)->toPlainText()); }

std::string TMemo::SelectedText() const
{
    // a selection across lines holds the paragraph separator, not "\n"
    return ToUtf8(View(*this)->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

}  // namespace tarvel
