// The application object over Qt's event loop: the title, the main loop,
// pending-input processing and the quit request.

#include <QApplication>
#include <QEvent>
#include <QEventLoop>

#include "framework.h"
#include "paintpacing.h"
#include "pictures.h"
#include "qttranslations.h"
#include "native_control.h"
#include "screen_frame.h"

namespace tarvel {

namespace {

const QEvent::Type kQuitRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

struct Toolkit::State {
    State(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

Toolkit::Toolkit(int& argc, char** argv) : state_(std::make_unique<State>(argc, argv))
{
    // Ties the window to its menu entry and icon on desktops that ask.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvel-repair"));
}

Toolkit::~Toolkit() = default;

std::string Toolkit::ExecutablePath() { return ToUtf8(QCoreApplication::applicationFilePath()); }

bool QuitRequests::event(QEvent* event)
{
    if (event->type() != kQuitRequest)
        return QObject::event(event);
    if (Application)
        Application->QuitRequestTaken();
    // Only the main loop ends; the loops of boxes opened by runs go on, and
    // the runs finish before control gets back to the main loop.
    if (mainLoop)
        mainLoop->exit(0);
    emit ToldToEnd();
    return true;
}

TApplication::TApplication(const std::string& executablePath, ProgramPicture picture)
    : title_(ApplicationTitleFromPath(executablePath)), native_(std::make_unique<Native>())
{
    Application = this;
    // The desktop knows the program by its title. The display name stays
    // unset, or Qt would append it to the main window's caption.
    QCoreApplication::setApplicationName(FromUtf8(title_));
    QApplication::setWindowIcon(ProgramIcon(picture));
    // Closing the main window posts the quit request instead.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallQtTranslations();
}

TApplication::~TApplication()
{
    forms_.clear();
    if (Application == this)
        Application = nullptr;
}

// A run processes pending input after every line. What the program posted
// itself (a click or the quit request of a handler, a paint request) is
// delivered at once; asking the system for input (its queue, the timers)
// costs far more than a line, so it is done at most every few milliseconds.
void TApplication::ProcessMessages()
{
    const PaintPacing::Scope pacedPainting(native_->paintPacing);
    QCoreApplication::sendPostedEvents();
    const auto now = std::chrono::steady_clock::now();
    if (now - native_->lastInputCheck < kInputCheck)
        return;
    native_->lastInputCheck = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() { QCoreApplication::postEvent(&native_->quitRequests, new QEvent(kQuitRequest)); }

void TApplication::Run()
{
    if (TForm* form = MainForm())
        form->ShowForm();
    if (terminated_)
        return;
    QEventLoop loop;
    native_->quitRequests.mainLoop = &loop;
    loop.exec();
    native_->quitRequests.mainLoop = nullptr;
}

}  // namespace tarvel
