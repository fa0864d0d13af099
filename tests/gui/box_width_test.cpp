// A short text under a long title: the box is wide enough for the title
// beside the caption bar's buttons, so the window manager does not cut it.

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include <optional>
#include <vector>

#include "data/errors.h"
#include "shell_fixture.h"

namespace tarvel {

class BoxWidthTest : public QObject {
    Q_OBJECT

private slots:
    void boxesAreAsWideAsTheirTitle()
    {
        testing::Shell shell("/opt/tools/tarvel-repair-of-the-inventory-files");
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
        QCOMPARE(widths.size(), size_t(2));
        for (const int width : widths) {
            QVERIFY2(width >= TitleBarWidth(title), qPrintable(QString::number(width)));
            QVERIFY(width >= titleText + 60);  // room for at least three buttons beside it
        }
    }
};

}  // namespace tarvel

QTEST_MAIN(tarvel::BoxWidthTest)
#include "box_width_test.moc"
