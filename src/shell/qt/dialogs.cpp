// The modal boxes in Qt: the informational message box that ends every
// repair, the exception report and the question; and the file manager.

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "data/errors.h"
#include "native_control.h"

namespace tarvel {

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
    MakeRoomForTheTitle(box);
    if (const ModalBoxObserver& observer = CurrentModalBoxObserver()) {
        const ModalBoxClosing closing = observer({kind, ToUtf8(box.windowTitle()), ToUtf8(box.text()),
                                                  box.icon() == QMessageBox::Critical,
                                                  static_cast<int>(box.buttons().size())});
        const int answer = kind != BoxKind::Question ? QMessageBox::Ok : closing.yes ? QMessageBox::Yes : QMessageBox::No;
        QTimer::singleShot(closing.afterMilliseconds, &box, [&box, forced = closing.forced, answer] {
            if (forced)
                forced();
            box.done(answer);
        });
    }
    box.exec();
}

// The box without its OK button, with Yes and No in their place.
void AskWithYesAndNo(QMessageBox& box, bool defaultYes)
{
    box.removeButton(box.button(QMessageBox::Ok));
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    for (QPushButton* button : {yes, no})
        button->setIcon(QIcon());
    box.setDefaultButton(defaultYes ? yes : no);
    box.setEscapeButton(no);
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

bool ShowQuestion(const std::string& text, bool defaultYes)
{
    QMessageBox box;
    PrepareBox(box, FromUtf8(text));
    AskWithYesAndNo(box, defaultYes);
    box.setIcon(QMessageBox::Question);
    RunBox(box, BoxKind::Question);
    return box.result() == QMessageBox::Yes;
}

void ShowInFileManager(const std::vector<std::string>& fileNames)
{
    if (fileNames.empty())
        return;
    // a URL, never a command line: the name cannot become an option or a command
    const QString folder = QFileInfo(FromUtf8(fileNames.front())).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void ShowExceptionReport(const std::string& message) { ShowExceptionReport(message, std::string()); }

void ShowExceptionReport(const std::string& message, const std::string& explanation)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QMessageBox box;
    PrepareBox(box, FromUtf8(ExceptionReportWithExplanation(message, explanation)));
    box.setIcon(QMessageBox::Critical);
    RunBox(box, BoxKind::ExceptionReport);
}

}  // namespace tarvel
