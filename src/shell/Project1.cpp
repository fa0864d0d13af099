// The program: creates the main window and runs the message loop until the
// window is closed.

#include <QApplication>

#include "Unit1.h"
#include "data/linefile.h"
#include "forms.h"
#include "programoptions.h"

int main(int argc, char** argv)
{
    // Answered before Qt looks for a display.
    if (const auto status = tarvel::AnswerInformationalOption(argc, argv))
        return *status;
    QApplication qtApplication(argc, argv);
    // Ties the window to its menu entry and icon on desktops that ask.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvel-repair"));
    // A window program has no standard handles.
    tarvel::SetStandardHandlesAvailable(false);

    tarvel::TApplication application(QCoreApplication::applicationFilePath());
    tarvel::TForm1* Form1 = nullptr;
    application.CreateForm(Form1);
    application.Run();
    return 0;
}
