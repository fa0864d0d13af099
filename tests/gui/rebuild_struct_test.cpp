// The second group's Start button through the real window: struct.new beside
// the IMAGE file, the old outline, the message and the refusal of the output
// as old file.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "Unit1.h"
#include "data/linefile.h"
#include "shell_fixture.h"

namespace tarvel {

using testing::Read;
using testing::Write;

class RebuildStructWindowTest : public QObject {
    Q_OBJECT

    std::optional<testing::Shell> shell_;  // every box is recorded and closed as soon as it runs

private slots:
    void initTestCase() { shell_.emplace(QStringLiteral("tarvel-repair")); }
    void cleanupTestCase() { shell_.reset(); }
    void init() { shell_->Boxes().clear(); }

    // The old-outline field starts with a blank: no old file is used.
    void writesStructNewBesideTheImageFile()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("image.001");
        Write(image, "1 ; u ; A\r\n2 ; u ; B\r\n3 ; u ; C\r\n");
        TForm1 form;
        form.FilenameEdit3->setText(image);

        form.BitBtn2->click();

        QCOMPARE(Read(dir.filePath("struct.new")), QByteArray("A\r\n\tB\r\n\t\tC\r\n"));
        QCOMPARE(shell_->Boxes().size(), size_t(1));
        QCOMPARE(shell_->Boxes()[0].kind, BoxKind::Message);
        QCOMPARE(shell_->Boxes()[0].text, dir.filePath("struct.new") + "  Created!");
        QVERIFY(form.BitBtn2->isEnabled());
    }

    void takesLevelsFromTheOldOutline()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("image.001");
        Write(image, "1 ; u ; A\r\n2 ; u ; B\r\n3 ; u ; C\r\n");
        Write(dir.filePath("struct.old"), "A\r\n\tB\r\n\tC\r\n");
        TForm1 form;
        form.FilenameEdit3->setText(image);
        form.FilenameEdit4->setText(dir.filePath("struct.old"));

        form.BitBtn2->click();

        QCOMPARE(Read(dir.filePath("struct.new")), QByteArray("A\r\n\tB\r\n\tC\r\n"));
        QCOMPARE(shell_->Boxes().size(), size_t(1));
        QCOMPARE(shell_->Boxes()[0].kind, BoxKind::Message);
    }

    void refusesTheOutputAsOldOutline()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("image.001");
        const QString output = dir.filePath("struct.new");
        Write(image, "1 ; u ; A\r\n");
        Write(output, "\tkept\r\n");
        TForm1 form;
        form.FilenameEdit3->setText(image);
        form.FilenameEdit4->setText(output);

        form.BitBtn2->click();

        QCOMPARE(shell_->Boxes().size(), size_t(1));
        QCOMPARE(shell_->Boxes()[0].kind, BoxKind::ExceptionReport);
        QCOMPARE(shell_->Boxes()[0].text, "The old STRUCT file is the output file itself: " + output + ".");
        QCOMPARE(Read(output), QByteArray("\tkept\r\n"));
        QVERIFY(!form.BitBtn2->isEnabled());
    }

    // An empty IMAGE field names struct.new in the working folder; the run
    // fails at its first read and leaves nothing there.
    void emptyImageFieldLeavesNothingInTheWorkingFolder()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        SetStandardHandlesAvailable(false);
        TForm1 form;

        form.BitBtn2->click();
        SetStandardHandlesAvailable(true);
        QDir::setCurrent(previous);

        QCOMPARE(shell_->Boxes().size(), size_t(1));
        QCOMPARE(shell_->Boxes()[0].text, QStringLiteral("I/O error 6."));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
};

}  // namespace tarvel

QTEST_MAIN(tarvel::RebuildStructWindowTest)
#include "rebuild_struct_test.moc"
