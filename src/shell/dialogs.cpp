#include "dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "data/errors.h"
#include "forms.h"
#include "textcodes.h"

namespace tarvel {

namespace {

ModalBoxObserver& Observer()
{
    static ModalBoxObserver observer;
    return observer;
}

}  // namespace

int TitleBarWidth(const QString& title)
{
    QFont captionFont = QApplication::font("QMdiSubWindowTitleBar");
    captionFont.setBold(true);
    const QFontMetrics metrics(captionFont);
    const int barHeight = metrics.height() + 10;
    return metrics.horizontalAdvance(title) + 4 * barHeight + 2 * metrics.averageCharWidth();
}

namespace {

// The box sizes itself to its layout whenever it sees fit and leaves room
// for the title's text only; the row of buttons, which spans the box, is
// given the rest.
void MakeRoomForTheTitle(QMessageBox& box)
{
    auto* buttons = box.findChild<QDialogButtonBox*>();
    if (buttons == nullptr || box.layout() == nullptr)
        return;
    const QMargins margins = box.layout()->contentsMargins();
    buttons->setMinimumWidth(TitleBarWidth(box.windowTitle()) - margins.left() - margins.right());
}

// A box owned by no window of ours, modal to the whole application.
void PrepareBox(QMessageBox& box, const QString& text)
{
    box.setWindowTitle(Application ? Application->Title() : QString());
    box.setPalette(WindowPalette());
    box.setTextFormat(Qt::PlainText);  // file names and lines may hold "<"
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setIcon(QIcon());
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    if (auto* buttons = box.findChild<QDialogButtonBox*>())
        buttons->setCenterButtons(true);
}

void RunBox(QMessageBox& box, BoxKind kind)
{
    MakeRoomForTheTitle(box);
    if (Observer())
        Observer()(box, kind);
    box.exec();
}

}  // namespace

void SetModalBoxObserver(ModalBoxObserver observer) { Observer() = std::move(observer); }

void ShowMessage(const QString& text)
{
    QMessageBox box;
    PrepareBox(box, text);
    box.setIcon(QMessageBox::NoIcon);
    // Told to end: the box goes away after its loop has handled one message,
    // also when the quit request is only taken by the box's own loop.
    const auto closeByItself = [&box] { box.done(QMessageBox::Ok); };
    if (Application && Application->Terminated())
        QTimer::singleShot(0, &box, closeByItself);
    else if (Application)
        QObject::connect(Application, &TApplication::ToldToEnd, &box, closeByItself);
    RunBox(box, BoxKind::Message);
}

void ShowExceptionReport(const std::string& message)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QMessageBox box;
    PrepareBox(box, FromLocalBytes(ExceptionReportText(message)));
    box.setIcon(QMessageBox::Critical);
    RunBox(box, BoxKind::ExceptionReport);
}

}  // namespace tarvel
