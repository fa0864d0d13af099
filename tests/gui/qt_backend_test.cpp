// What only the Qt backend has: the program icon drawn in its sizes, and the
// file-open dialog's filters in Qt's form.

#include <QIcon>
#include <QImage>
#include <QTest>

#include "native_control.h"
#include "pictures.h"

namespace tarvel {

class QtBackendTest : public QObject {
    Q_OBJECT

private slots:
    void programIconInBothSizes()
    {
        const QList<QSize> sizes = ProgramIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
        const QImage image = ProgramIconPixmap(32).toImage();
        QVERIFY(qAlpha(image.pixel(16, 16)) > 0);
    }

    void filtersForTheDialog()
    {
        QCOMPARE(QtNameFilters(QStringLiteral("Backup IMAGE|image.ba*|Все файлы (*.*)|*.*")),
                 QStringList({QStringLiteral("Backup IMAGE (image.ba*)"), QStringLiteral("Все файлы (*.*) (*)")}));
        QCOMPARE(QtNameFilters(QStringLiteral("Two|a.*;b.*")), QStringList({QStringLiteral("Two (a.* b.*)")}));
    }
};

}  // namespace tarvel

QTEST_MAIN(tarvel::QtBackendTest)
#include "qt_backend_test.moc"
