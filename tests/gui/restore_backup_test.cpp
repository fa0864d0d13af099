// The first group's Start button through the real window: the output file,
// the completion message, the exception report and the button's state.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "Unit1.h"
#include "data/linefile.h"
#include "shell_fixture.h"

namespace tarvel {

using testing::Read;
using testing::Write;

class RestoreBackupWindowTest : public QObject {
    Q_OBJECT

    std::optional<testing::Shell> shell_;  // every box is recorded and closed as soon as it runs

private slots:
    void initTestCase() { shell_.emplace(QStringLiteral("tarvel-repair")); }
    void cleanupTestCase() { shell_.reset(); }
    void init() { shell_->Boxes().clear(); }

    void writesTheOutputAndShowsTheMessage()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("image.001");
        const QString backup = dir.filePath("backup.001");
        Write(image, "3 ; 000000000000 ; Disk\r\n1 ; dropped\r\n2 ; 000000000000 ; Other\r\n");
        Write(backup, "3 ; 000000004711 ; Disk\r\n");
        TForm1 form;
        form.FilenameEdit1->setText(backup);
        form.FilenameEdit2->setText(image);

        form.BitBtn1->click();

        QCOMPARE(Read(image + ".new"), QByteArray("3 ; 000000004711 ; Disk ***\r\n2 ; 000000000000 ; Other\r\n"));
        QCOMPARE(shell_->Boxes().size(), size_t(1));
        QCOMPARE(shell_->Boxes()[0].kind, BoxKind::Message);
        QCOMPARE(shell_->Boxes()[0].text, image + ".new  Created!");
        QVERIFY(form.BitBtn1->isEnabled());
    }

    void missingBackupIsReportedAndTheButtonStaysDisabled()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("image.001");
        Write(image, "3 ; 000000000000 ; Disk\r\n");
        TForm1 form;
        form.FilenameEdit1->setText(dir.filePath("missing.001"));
        form.FilenameEdit2->setText(image);

        form.BitBtn1->click();

        QCOMPARE(shell_->Boxes().size(), size_t(1));
        QCOMPARE(shell_->Boxes()[0].kind, BoxKind::ExceptionReport);
        QCOMPARE(shell_->Boxes()[0].text, QStringLiteral("File not found."));
        QVERIFY(!form.BitBtn1->isEnabled());
        QVERIFY(!QFile::exists(image + ".new"));
    }

    // The window program has no standard handles: an empty backup field fails
    // at its first read, and the earlier result stays as it was.
    void emptyBackupFieldKeepsTheEarlierResult()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("image.001");
        Write(image, "3 ; 000000000000 ; Disk\r\n");
        Write(image + ".new", "earlier\r\n");
        SetStandardHandlesAvailable(false);
        TForm1 form;
        form.FilenameEdit2->setText(image);

        form.BitBtn1->click();
        SetStandardHandlesAvailable(true);

        QCOMPARE(shell_->Boxes().size(), size_t(1));
        QCOMPARE(shell_->Boxes()[0].text, QStringLiteral("I/O error 6."));
        QCOMPARE(Read(image + ".new"), QByteArray("earlier\r\n"));
        QCOMPARE(testing::TemporaryFilesIn(testing::LocalPath(dir.path())).size(), size_t(0));
    }
};

}  // namespace tarvel

QTEST_MAIN(tarvel::RestoreBackupWindowTest)
#include "restore_backup_test.moc"
