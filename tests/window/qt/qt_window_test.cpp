// What the Qt backend makes of the form's frame: not resizable, no minimise
// or maximise box.

#include <QWidget>

#include "Unit1.h"
#include "native_control.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

TEST(QtWindow, DialogFrame)
{
    testing::Shell shell("/usr/bin/tarvel-repair", testing::BoxRecording::Off);
    TForm1* form = nullptr;
    shell.CreateForm(form);
    testing::ShowAndActivate(*form);
    QWidget* window = QtWidget(form);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->pos(), QPoint(265, 133));
}

}  // namespace
}  // namespace tarvel
