// The check program: creates the check window and runs the message loop
// until the window is closed.

#include "CheckUnit.h"
#include "data/linefile.h"
#include "framework.h"
#include "programoptions.h"

int main(int argc, char** argv)
{
    // Answered before the toolkit looks for a display.
    if (const auto status = tarvel::AnswerInformationalOption(argc, argv, tarvel::kCheckProgram))
        return *status;
    tarvel::Toolkit toolkit(argc, argv);
    // A window program has no standard handles.
    tarvel::SetStandardHandlesAvailable(false);

    tarvel::TApplication application(tarvel::Toolkit::ExecutablePath(), tarvel::ProgramPicture::Check);
    tarvel::TCheckForm* CheckForm = nullptr;
    application.CreateForm(CheckForm);
    application.Run();
    return 0;
}
