// Qt's file-open dialog behind the browse button: Qt's own texts in Russian
// like the window's, the home folder as the start when nothing was picked,
// and room for every column.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <optional>

#include "shell_fixture.h"

namespace tarvel {

class FileDialogTest : public QObject {
    Q_OBJECT

    std::optional<testing::Shell> shell_;  // no box is expected here
    QTemporaryDir dir_;

    static bool IsRussian(const QString& text)
    {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x410 && c.unicode() <= 0x44F; });
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);  // the file dialog keeps its state in Qt's settings
        shell_.emplace("tarvel-repair");
        QVERIFY(dir_.isValid());
    }
    void cleanupTestCase() { shell_.reset(); }

    // Qt's own texts are Russian like the window's, whatever the locale.
    void qtTextsInRussian()
    {
        TForm form;
        auto* field = new TFilenameEdit(&form, "t", "All|*.*");
        const std::unique_ptr<QMenu> menu(static_cast<QLineEdit*>(QtWidget(field))->createStandardContextMenu());
        int texts = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            QVERIFY2(IsRussian(action->text()), qPrintable(action->text()));
            ++texts;
        }
        QVERIFY(texts > 0);

        const std::unique_ptr<QFileDialog> dialog = CreateFileOpenDialog(*field, BrowseStart{});
        const auto* lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QVERIFY2(IsRussian(lookIn->text()), qPrintable(lookIn->text()));
        const auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        for (const QAbstractButton* button : buttons->buttons())
            QVERIFY2(IsRussian(button->text()), qPrintable(button->text()));
        const QAbstractItemModel* columns = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))->model();
        for (int i = 0; i < columns->columnCount(); ++i) {
            const QString heading = columns->headerData(i, Qt::Horizontal).toString();
            QVERIFY2(IsRussian(heading), qPrintable(heading));
        }
    }

    // With nothing picked yet the dialog starts in the home folder, not the
    // working folder; it opens wide enough for every column, also with a
    // large font.
    void fileDialogStartsAtHomeShowingEveryColumn()
    {
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSize(14);
        QApplication::setFont(large);
        const QString workingFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        TForm form;
        auto* field = new TFilenameEdit(&form, "t", "All|*.*");
        const std::unique_ptr<QFileDialog> dialog = CreateFileOpenDialog(*field, BrowseStart{});
        QDir::setCurrent(workingFolder);
        QApplication::setFont(before);

        QCOMPARE(dialog->directory().absolutePath(), QDir::homePath());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(tree->isVisible());
        const QHeaderView* header = tree->header();
        for (int i = 0; i < header->count(); ++i) {
            QVERIFY(!header->isSectionHidden(i));
            QVERIFY2(header->sectionSize(i) >= header->sectionSizeHint(i), qPrintable(QString::number(i)));
        }
        // the columns fit also once the folder's files need a scroll bar
        const int room = tree->width() - 2 * tree->frameWidth() -
                         tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
        QVERIFY2(header->length() <= room, qPrintable(QStringLiteral("%1 > %2").arg(header->length()).arg(room)));
        dialog->reject();
    }
};

}  // namespace tarvel

QTEST_MAIN(tarvel::FileDialogTest)
#include "file_dialog_test.moc"
