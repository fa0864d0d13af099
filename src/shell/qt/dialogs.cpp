// The two modal boxes in Qt: the informational message box that ends every
// repair, and the exception report.

#include <QDialogButtonBox>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "data/errors.h"
#include "native_control.h"

namespace tarvel {

namespace {

// A box owned by no window of ours, modal to the whole application.
void PrepareBox(QMessageBox& box, const QString& text)
{
    box.setWindowTitle(Application ? FromUtf8(Application->Title()) : QString());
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
    if (const ModalBoxObserver& observer = CurrentModalBoxObserver()) {
        const ModalBoxClosing closing = observer({kind, ToUtf8(box.windowTitle()), ToUtf8(box.text()),
                                                  box.icon() == QMessageBox::Critical,
                                                  static_cast<int>(box.buttons().size())});
        QTimer::singleShot(closing.afterMilliseconds, &box, [&box, forced = closing.forced] {
            if (forced)
                forced();
            box.done(QMessageBox::Ok);
        });
    }
    box.exec();
}

}  // namespace

void ShowMessage(const std::string& text)
{
    QMessageBox box;
    PrepareBox(box, FromUtf8(text));
    box.setIcon(QMessageBox::NoIcon);
    // Told to end: the box goes away after its loop has handled one message,
    // also when the quit request is only taken by the box's own loop.
    const auto closeByItself = [&box] { box.done(QMessageBox::Ok); };
    if (Application && Application->Terminated())
        QTimer::singleShot(0, &box, closeByItself);
    else if (Application)
        QObject::connect(&Application->Backend().quitRequests, &QuitRequests::ToldToEnd, &box, closeByItself);
    RunBox(box, BoxKind::Message);
}

void ShowExceptionReport(const std::string& message)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QMessageBox box;
    PrepareBox(box, FromUtf8(FromFileNameBytes(ExceptionReportText(message))));
    box.setIcon(QMessageBox::Critical);
    RunBox(box, BoxKind::ExceptionReport);
}

}  // namespace tarvel
