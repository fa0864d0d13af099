// A short text under a long title: the box is wide enough for the title
// beside the caption bar's buttons, so the window manager does not cut it.

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>

#include <vector>

#include "data/errors.h"
#include "native_control.h"
#include "qt_test_support.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

TEST(QtBoxes, AreAsWideAsTheirTitle)
{
    testing::Shell shell("/opt/tools/tarvel-repair-of-the-inventory-files", testing::BoxRecording::Off);
    const QString title = QString::fromStdString(Application->Title());
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const int titleText = QFontMetrics(bold).horizontalAdvance(title);
    std::vector<int> widths;
    SetModalBoxObserver([&widths](const ModalBoxInfo&) {
        QTimer::singleShot(200, [&widths] {  // once the box has settled
            if (QWidget* box = QApplication::activeModalWidget())
                widths.push_back(box->width());
        });
        return ModalBoxClosing{400, {}};
    });
    ShowMessage("x");
    Application->Dispatch([] { throw EInOutError(6); });
    SetModalBoxObserver(nullptr);
    ASSERT_EQ(widths.size(), size_t(2));
    for (const int width : widths) {
        EXPECT_GE(width, TitleBarWidth(title));
        EXPECT_GE(width, titleText + 60);  // room for at least three buttons beside it
    }
}

}  // namespace
}  // namespace tarvel
