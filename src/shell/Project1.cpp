// The program: creates the main window and runs the message loop until the
// window is closed.

#include "Unit1.h"
#include "data/linefile.h"
#include "framework.h"

int main(int argc, char** argv)
{
    tarvel::Toolkit toolkit(argc, argv);
    // A window program has no standard handles.
    tarvel::SetStandardHandlesAvailable(false);

    tarvel::TApplication application(tarvel::Toolkit::ExecutablePath());
    tarvel::TForm1* Form1 = nullptr;
    application.CreateForm(Form1);
    application.Run();
    return 0;
}
