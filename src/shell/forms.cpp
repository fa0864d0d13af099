#include "forms.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include <QCloseEvent>
#include <QKeyEvent>

#include "buttons.h"
#include "data/errors.h"
#include "dialogs.h"
#include "paintpacing.h"
#include "pictures.h"
#include "qttranslations.h"

namespace tarvel {

TApplication* Application = nullptr;

namespace {

const QEvent::Type kQuitRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

QString ApplicationTitleFromPath(const QString& executablePath)
{
#ifdef _WIN32
    const qsizetype separator = std::max(executablePath.lastIndexOf('/'), executablePath.lastIndexOf('\\'));
#else
    const qsizetype separator = executablePath.lastIndexOf('/');
#endif
    QString name = executablePath.mid(separator + 1);
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QPalette WindowPalette()
{
    // Fusion's own palette is light and complete (disabled texts, selection),
    // and the same on every system.
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion ? fusion->standardPalette() : QPalette(QColor(240, 240, 240));
    }();
    return palette;
}

TApplication::TApplication(const QString& executablePath)
    : title_(ApplicationTitleFromPath(executablePath)), paintPacing_(std::make_unique<PaintPacing>())
{
    Application = this;
    // The desktop knows the program by its title. The display name stays
    // unset, or Qt would append it to the main window's caption.
    QCoreApplication::setApplicationName(title_);
    QApplication::setWindowIcon(ProgramIcon());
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

void TApplication::Adopt(std::unique_ptr<QWidget> form) { forms_.push_back(std::move(form)); }

void TApplication::ProcessMessages()
{
    const PaintPacing::Scope pacedPainting(*paintPacing_);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() { QCoreApplication::postEvent(this, new QEvent(kQuitRequest)); }

bool TApplication::event(QEvent* event)
{
    if (event->type() != kQuitRequest)
        return QObject::event(event);
    terminated_ = true;
    // Only the main loop ends; the loops of boxes opened by runs go on, and
    // the runs finish before control gets back to the main loop.
    if (mainLoop_)
        mainLoop_->exit(0);
    emit ToldToEnd();
    return true;
}

void TApplication::Run()
{
    if (QWidget* form = MainForm())
        form->show();
    if (terminated_)
        return;
    QEventLoop loop;
    mainLoop_ = &loop;
    loop.exec();
    mainLoop_ = nullptr;
}

void TApplication::Dispatch(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const Exception& error) {
        ShowExceptionReport(error.Message());
    } catch (const std::bad_alloc&) {
        ShowExceptionReport("Out of memory");
    } catch (const std::exception& error) {
        ShowExceptionReport(error.what());
    } catch (...) {
        ShowExceptionReport("Unknown error");
    }
}

TForm::TForm(QWidget* parent) : QWidget(parent) { setPalette(WindowPalette()); }

void TForm::SetDialogFrame(const QSize& clientSize)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(clientSize);
}

bool TForm::PressDefaultButton()
{
    // findChildren walks depth first in creation order
    for (TBitBtn* button : findChildren<TBitBtn*>()) {
        if (button->IsDefault() && button->isEnabled() && button->isVisibleTo(this)) {
            button->click();
            return true;
        }
    }
    return false;
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    if (IsEnterKey(*event) && !event->isAutoRepeat()) {
        if (PressDefaultButton()) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // no cancel button: Esc does nothing
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (Application && Application->MainForm() == this) {
        event->ignore();
        Application->Terminate();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!activated_) {
        activated_ = true;
        if (OnActivate)
            Application->Dispatch(OnActivate);
    }
}

bool TForm::focusNextPrevChild(bool next)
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

}  // namespace tarvel
