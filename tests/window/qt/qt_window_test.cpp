// What the Qt backend makes of the form's frame: not resizable, no minimise
// or maximise box.

#include <QTest>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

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

// Enter in a field or the field list reaches its own group's Start button
// also under a GNOME or GTK desktop theme, whose group boxes take Enter for
// themselves (run so in the GTK-themed test run).
TEST(QtWindow, EnterInAFieldReachesItsGroupUnderTheDesktopTheme)
{
    testing::Shell shell("/usr/bin/tarvel-repair", testing::BoxRecording::Off);
    testing::BoxRecorder recorder;
    TForm1* form = nullptr;
    shell.CreateForm(form);
    std::vector<std::string> log;
    form->RunRestoreFromBackup = [&log](const std::string&, const std::string&, const LineHook&) {
        log.push_back("group 1");
    };
    form->RunRebuildStruct = [&log](const std::string&, const std::string&, const LineHook&) {
        log.push_back("group 2");
    };
    form->OpenTable = [&log](TTable&, const std::string&) {
        log.push_back("group 3");
        return false;
    };
    form->ShowForm();
    const std::map<TWinControl*, std::string> fields = {
        {form->FilenameEdit1, "group 1"}, {form->FilenameEdit3, "group 2"},
        {form->FilenameEdit6, "group 3"}, {form->ComboBox1, "group 3"}};
    for (const auto& [field, group] : fields) {
        log.clear();
        QTest::keyClick(QtWidget(field), Qt::Key_Return);
        EXPECT_EQ(log, std::vector<std::string>{group}) << group;
    }
}

}  // namespace
}  // namespace tarvel
