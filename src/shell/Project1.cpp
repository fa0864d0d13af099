// The program: creates the main window and runs the message loop until the
// window is closed.

#include "Unit1.h"
#include "data/linefile.h"
#include "framework.h"
#include "programoptions.h"

int main(int argc, char** argv)
{
    // Answered before the toolkit looks for a display.
    if (const auto status = tarvel::AnswerInformationalOption(argc, argv))
        return *status;
    tarvel::Toolkit toolkit(argc, argv);
    // A window program has no standard handles.
    tarvel::SetStandardHandlesAvailable(false);

    tarvel::TApplication application(tarvel::Toolkit::ExecutablePath());
    tarvel::TForm1* Form1 = nullptr;
    application.CreateForm(Form1);
    application.Run();
    return 0;
}
