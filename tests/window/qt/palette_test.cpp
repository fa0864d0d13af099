// A dark desktop palette (as qt6ct's "darker" gives) leaves the window, its
// controls and its boxes in their light colours, whether it is set before
// the window is made or while it is open.

#include <QApplication>
#include <QPalette>

#include <initializer_list>
#include <utility>
#include <vector>

#include "Unit1.h"
#include "native_control.h"
#include "qt_test_support.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

TEST(QtPalette, ADarkDesktopPaletteLeavesTheWindowLight)
{
    testing::Shell shell("/usr/bin/tarvel-repair", testing::BoxRecording::Off);
    TForm1* form1 = nullptr;
    shell.CreateForm(form1);
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2e, 0x2e, 0x2e));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xd0, 0xd0, 0xd0));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    testing::ShowAndActivate(*form1);
    QApplication::setPalette(dark);
    TForm1 madeUnderIt;
    QPalette box;
    SetModalBoxObserver([&box](const ModalBoxInfo&) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isModal())
                box = window->palette();
        }
        return ModalBoxClosing{};
    });
    ShowMessage("x  Created!");
    SetModalBoxObserver(nullptr);
    QApplication::setPalette(before);

    const auto light = [](const QColor& c) { return c.lightness() >= 200; };
    for (TForm1* form : {form1, &madeUnderIt}) {
        SCOPED_TRACE(form == form1 ? "the window made before" : "the window made under the dark palette");
        EXPECT_TRUE(light(QtWidget(form)->palette().color(QPalette::Window)));
        // captions black, group captions and the fix count blue, marks red (a
        // red dark enough to read), all on light
        const QColor red = QtWidget(form->Label5)->palette().color(QPalette::WindowText);
        EXPECT_TRUE(red.red() >= 0xC0 && red.green() == 0 && red.blue() == 0) << red.name().toStdString();
        const std::vector<std::pair<TControl*, QColor>> texts = {
            {form->Label1, Qt::black},    {form->Label14, Qt::black}, {form->GroupBox1, Qt::blue},
            {form->GroupBox3, Qt::blue},  {form->Label17, Qt::blue},  {form->Label5, red},
            {form->Label9, Qt::black},    {form->Label16, Qt::black},
        };
        for (const auto& [control, colour] : texts) {
            EXPECT_EQ(QtWidget(control)->palette().color(QPalette::WindowText), colour);
            EXPECT_TRUE(light(QtWidget(control)->palette().color(QPalette::Window)));
        }
        for (TControl* field : std::initializer_list<TControl*>{form->FilenameEdit1, form->ComboBox1}) {
            EXPECT_EQ(QtWidget(field)->palette().color(QPalette::Text), QColor(Qt::black));
            EXPECT_TRUE(light(QtWidget(field)->palette().color(QPalette::Base)));
        }
        for (TControl* button : std::initializer_list<TControl*>{form->BitBtn1, form->BitBtn3}) {
            EXPECT_FALSE(light(QtWidget(button)->palette().color(QPalette::ButtonText)));
            EXPECT_TRUE(light(QtWidget(button)->palette().color(QPalette::Button)));
        }
    }
    EXPECT_TRUE(light(box.color(QPalette::Window)));
    EXPECT_FALSE(light(box.color(QPalette::WindowText)));
}

// Where a test asks for a dark desktop (a GTK dark theme through Qt's GTK
// platform theme), the desktop's palette really is dark, so that the texts'
// test under it means something.
TEST(QtPalette, TheDesktopThemeIsDarkWhereATestAsksForIt)
{
    if (!qEnvironmentVariableIsSet("TARVEL_DARK_DESKTOP"))
        GTEST_SKIP() << "no dark desktop asked for";
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
    EXPECT_GT(QApplication::palette().color(QPalette::WindowText).lightness(), 150);
}

}  // namespace
}  // namespace tarvel
