#pragma once
// The application object: the title, the main message loop, pending-input
// processing, the quit request, and the one place where handlers run so that
// their errors end in the exception report instead of crossing Qt's loop.

#include <QObject>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QEventLoop;

namespace tarvel {

class PaintPacing;

// The title the program goes by: the executable's name after its last path
// separator, cut at its first ".", with every letter after the first in lower
// case ("REPAIR" gives "Repair", "fix.data" gives "fix").
QString ApplicationTitleFromPath(const QString& executablePath);

// The light colours every window and box of the program keeps under any
// desktop theme: the window's own colours (black captions, blue group
// captions, red marks) are fixed and need a light background.
QPalette WindowPalette();

class TApplication : public QObject {
    Q_OBJECT

public:
    // Needs the QApplication; becomes the global Application.
    explicit TApplication(const QString& executablePath);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const QString& Title() const { return title_; }

    // Creates a window owned by the application; the first one is the main window.
    template <class TForm>
    void CreateForm(TForm*& form)
    {
        auto created = std::make_unique<TForm>();
        form = created.get();
        Adopt(std::move(created));
    }
    QWidget* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Dispatches every waiting event and returns when none is left; never waits.
    // A quit request met here marks the application as told to end. Painting
    // is paced to the screen's rate meanwhile (see paintpacing.h).
    void ProcessMessages();
    // Posts the quit request.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Shows the main window and dispatches events until told to end.
    void Run();

    // Runs a handler; an error it raises ends it and is shown in the exception report.
    void Dispatch(const std::function<void()>& handler) noexcept;

signals:
    // The quit request has just been taken, by whichever loop met it.
    void ToldToEnd();

protected:
    bool event(QEvent* event) override;

private:
    void Adopt(std::unique_ptr<QWidget> form);

    QString title_;
    bool terminated_ = false;
    QEventLoop* mainLoop_ = nullptr;
    std::vector<std::unique_ptr<QWidget>> forms_;
    std::unique_ptr<PaintPacing> paintPacing_;
};

// A window of the program. Enter presses the focused button, or else the first
// enabled default button in creation order; Esc does nothing; a control that
// is disabled while it has the focus hands the focus to the window itself.
// Closing the main window posts the quit request and leaves it on screen.
// Keeps the light WindowPalette whatever the desktop's palette.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // Runs, through the dispatch point, when the window is first shown: with
    // one window and only modal boxes the program's focused window changes
    // to it only then.
    std::function<void()> OnActivate;

protected:
    // Caption with a close box only; not resizable.
    void SetDialogFrame(const QSize& clientSize);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool PressDefaultButton();

    bool activated_ = false;
};

// The one application object while it exists.
extern TApplication* Application;

}  // namespace tarvel
