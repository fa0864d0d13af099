#pragma once
// The Qt backend's half of every control: the widget that shows it. Tests
// reach the widgets through QtWidget.

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>

#include "framework.h"
#include "paintpacing.h"

class QEventLoop;
class QFileDialog;
class QKeyEvent;

namespace tarvel {

class NativeControl {
public:
    // Takes the widget; it goes with the control.
    NativeControl(TControl& owner, QWidget* widget) : owner_(owner), widget_(widget) {}
    ~NativeControl()
    {
        if (widget_)
            delete widget_.data();
    }
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;

    QWidget* Widget() const { return widget_; }
    TControl& Owner() const { return owner_; }

private:
    TControl& owner_;
    QPointer<QWidget> widget_;
};

inline QWidget* QtWidget(const TControl* control) { return control ? control->Native().Widget() : nullptr; }

inline QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// The application's state in Qt: the quit request arrives as an event here.
class QuitRequests : public QObject {
    Q_OBJECT

public:
    QEventLoop* mainLoop = nullptr;

signals:
    // The quit request has just been taken, by whichever loop met it.
    void ToldToEnd();

protected:
    bool event(QEvent* event) override;
};

struct TApplication::Native {
    QuitRequests quitRequests;
    PaintPacing paintPacing;
    std::chrono::steady_clock::time_point lastInputCheck{};
};

// Return or Enter without Shift or Ctrl: what presses a focused button and
// the window's default button.
bool IsEnterKey(const QKeyEvent& event);

// "MS Sans Serif" where it exists, else the platform's sans font.
QFont SansFont(int pointSize, bool bold);

// The light colours every window and box of the program keeps under any
// desktop theme: the window's own colours (black captions, blue group
// captions, red marks) are fixed and need a light background.
QPalette WindowPalette();

// The width a box needs so that the window manager can show this title whole
// beside its caption-bar buttons; no box of ours is narrower.
int TitleBarWidth(const QString& title);

// The file-open dialog of a browse from this field, set up and not yet shown:
// the field's title and filters, starting at start (the home folder when it
// names no folder), wide enough for its columns.
std::unique_ptr<QFileDialog> CreateFileOpenDialog(TFilenameEdit& field, const BrowseStart& start);

// A "|"-separated filter as Qt's name filters, "description (patterns)".
QStringList QtNameFilters(const QString& filter);

}  // namespace tarvel
