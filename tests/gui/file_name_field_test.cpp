// The file-name field: the file name its text yields, the browse button's
// starting folder and the quoting of picked names, the dialog's filters.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

#include "filenameedit.h"
#include "shell_fixture.h"

namespace tarvel {

// Feeds texts, picked names and key presses to a TFilenameEdit and compares the file name, the
// field text and the dialog that come out. The test functions share one temporary folder with a
// file in a subfolder whose name has a blank; initTestCase makes both before the data functions
// build their rows from the paths. The browse tests put their own PickFile in the dialog's place
// and look at the BrowseStart it receives, while two later tests build a real QFileDialog with
// CreateFileOpenDialog and look inside it.
class FileNameFieldTest : public QObject {
    Q_OBJECT

    std::optional<testing::Shell> shell_;  // no box is expected here
    // Removed with its contents when the test object goes, so the files made here need no cleanup
    // of their own.
    QTemporaryDir dir_;
    QString blankFolder_;  // "<dir>/Мои данные", which holds image.001
    QString existing_;     // "<dir>/Мои данные/image.001"

    // One letter from А to я is enough, so a text that mixes Russian with Latin letters or a
    // shortcut mark still passes. Ё and ё lie outside this range and do not count by themselves.
    static bool IsRussian(const QString& text)
    {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x410 && c.unicode() <= 0x44F; });
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);  // the file dialog keeps its state in Qt's settings
        shell_.emplace(QStringLiteral("tarvel-repair"), testing::BoxRecording::Off);
        QVERIFY(dir_.isValid());
        // The blank in the folder name is what the quoting and cutting tests turn on: the same
        // path reads differently with quotes, without them, and depending on whether the file
        // exists.
        blankFolder_ = dir_.filePath(QStringLiteral("Мои данные"));
        QVERIFY(QDir().mkpath(blankFolder_));
        existing_ = blankFolder_ + QStringLiteral("/image.001");
        QFile file(existing_);
        // Opening for writing creates the file; it stays empty, as the tests need no more than its
        // existence.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    void cleanupTestCase() { shell_.reset(); }

    // Rows for fileName(): a text that as a whole names an existing file is taken whole, blanks
    // included. Otherwise the first non-empty item counts, where blanks and tabs end an item
    // unless they stand between quotes, and the quotes themselves are dropped.
    void fileName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileName");
        const QString missing = dir_.filePath(QStringLiteral("Мои файлы/image.001"));
        // The existing and the missing folder name both begin with this word, so cutting either
        // path at its blank gives the same result.
        const QString missingHead = dir_.filePath(QStringLiteral("Мои"));
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one blank") << " " << "";
        QTest::newRow("blanks and tabs") << " \t  " << "";
        QTest::newRow("existing file with a blank, unquoted") << existing_ << existing_;
        QTest::newRow("quoted path with a blank") << '"' + existing_ + '"' << existing_;
        QTest::newRow("quoted missing path") << '"' + missing + '"' << missing;
        // No such file exists, so the text is split: "<dir>/Мои файлы/image.001" ends at its first
        // blank and yields "<dir>/Мои".
        QTest::newRow("unquoted missing path with a blank") << missing << missingHead;
        // The folder exists, but the whole-text rule asks for a file, so this path is cut at its
        // blank like a missing one.
        QTest::newRow("a folder is no file") << blankFolder_ << missingHead;
        QTest::newRow("leading blanks") << "   image.001 x" << "image.001";
        // The first item is a bare pair of quotes and yields nothing, so reading goes on to the
        // next, where the empty pair in front of image.001 adds no characters.
        QTest::newRow("empty quote pairs skipped") << " \"\" \"\"image.001" << "image.001";
        // Quotes may open and close in mid-item: a, then the quoted "b c", then d join to "ab cd",
        // and the blank after d ends the item before e.
        QTest::newRow("quotes inside an item") << "a\"b c\"d e" << "ab cd";
        QTest::newRow("unclosed quote runs to the end") << "\"a b" << "a b";
        QTest::newRow("only quotes") << "\"\"" << "";
        QTest::newRow("Cyrillic name") << "Образ.001 ещё" << "Образ.001";
    }
    void fileName()
    {
        QFETCH(QString, text);
        QFETCH(QString, fileName);
        TFilenameEdit field(QStringLiteral("t"), QStringLiteral("All|*.*"), nullptr);
        field.setText(text);
        QCOMPARE(field.FileName(), fileName);
    }

    void fileNameIsReadAfreshEachTime()
    {
        TFilenameEdit field(QStringLiteral("t"), QStringLiteral("All|*.*"), nullptr);
        const QString later = dir_.filePath(QStringLiteral("later file"));
        field.setText(later);
        // The file does not exist yet, so the text is cut at the blank.
        QCOMPARE(field.FileName(), dir_.filePath(QStringLiteral("later")));
        QFile file(later);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The text is unchanged, yet the result now includes " file". A name computed once in
        // setText and kept would still be the short one.
        QCOMPARE(field.FileName(), later);
        QVERIFY(file.remove());
    }

    void browseQuotesAPickedNameWithABlankAndRemembersItsFolder()
    {
        TFilenameEdit field(QStringLiteral("t"), QStringLiteral("All|*.*"), nullptr);
        std::vector<BrowseStart> starts;
        QString answer = existing_;
        // Captures answer by reference, so changing it later changes what the next Browse() picks.
        // Each start is copied into the list for the checks that follow.
        field.PickFile = [&](TFilenameEdit&, const BrowseStart& start) {
            starts.push_back(start);
            return answer;
        };

        field.Browse();
        // The picked path has a blank, so it goes into the field in quotes; FileName() takes them
        // off again and LastFolder() holds the folder alone.
        QCOMPARE(field.text(), '"' + existing_ + '"');
        QCOMPARE(field.FileName(), existing_);
        QCOMPARE(field.LastFolder(), blankFolder_);

        // a preset name starts in its own folder
        answer.clear();  // Cancel
        // An empty answer leaves the text as it was. The start is worked out from that quoted
        // text, split into folder and file name.
        field.Browse();
        QCOMPARE(field.text(), '"' + existing_ + '"');
        QCOMPARE(starts.back().folder, blankFolder_);
        QCOMPARE(starts.back().presetName, QStringLiteral("image.001"));

        // an empty field starts where the last pick was
        field.setText(QString());
        // With no text to take a folder from, the start falls back to the folder of the earlier
        // pick, which the cancelled browse in between did not clear.
        field.Browse();
        QCOMPARE(starts.back().folder, blankFolder_);
        QVERIFY(starts.back().presetName.isEmpty());
        QCOMPARE(starts.front().folder, QString());  // nothing picked before the first browse
    }

    void browsePutsANameWithoutBlankAsIs()
    {
        TFilenameEdit field(QStringLiteral("t"), QStringLiteral("All|*.*"), nullptr);
        field.PickFile = [](TFilenameEdit&, const BrowseStart&) { return QStringLiteral("/data/image.001"); };
        field.Browse();
        QCOMPARE(field.text(), QStringLiteral("/data/image.001"));
        // A name already in quotes comes back unchanged despite its blank; a second pair would
        // break the item rules tested in fileName().
        QCOMPARE(QuotedIfBlank(QStringLiteral("\"/a b\"")), QStringLiteral("\"/a b\""));
    }

    void altDownBrowses()
    {
        TFilenameEdit field(QStringLiteral("t"), QStringLiteral("All|*.*"), nullptr);
        int browses = 0;
        field.PickFile = [&](TFilenameEdit&, const BrowseStart&) {
            ++browses;
            return QString();
        };
        // Two key presses but one browse expected: the plain Down key after it must not open the
        // dialog.
        QTest::keyClick(&field, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(&field, Qt::Key_Down);
        QCOMPARE(browses, 1);
    }

    // Rows for BrowseStartFor() with "/last" as the remembered folder. A file name's own folder
    // wins if it exists; otherwise "/last" is used, but the name part is kept as the preset.
    void browseStart_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("preset");
        QTest::newRow("existing folder") << existing_ << blankFolder_ << "image.001";
        QTest::newRow("missing folder: the last one") << "/no/such/dir/x.dbf" << "/last" << "x.dbf";
        QTest::newRow("no folder part") << "image.001" << "/last" << "image.001";
        QTest::newRow("empty") << "" << "/last" << "";
        // A name that is no proper file name gives neither folder nor preset.
        QTest::newRow("ill-formed") << "a|b" << "/last" << "";
    }
    void browseStart()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, folder);
        QFETCH(QString, preset);
        const BrowseStart start = BrowseStartFor(fileName, QStringLiteral("/last"));
        QCOMPARE(start.folder, folder);
        QCOMPARE(start.presetName, preset);
    }

    // Qt's own texts are Russian like the window's, whatever the locale.
    void qtTextsInRussian()
    {
        TFilenameEdit field(QStringLiteral("t"), QStringLiteral("All|*.*"), nullptr);
        // createStandardContextMenu() hands the menu to the caller, hence the unique_ptr.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        int texts = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            QVERIFY2(IsRussian(action->text()), qPrintable(action->text()));
            ++texts;
        }
        // Without this count an empty menu would pass, since the loop would have checked nothing.
        QVERIFY(texts > 0);

        const std::unique_ptr<QFileDialog> dialog = CreateFileOpenDialog(field, BrowseStart{});
        // The lookup goes by the object names inside Qt's own widget dialog; a native desktop
        // dialog would have no such children to find.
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
        // Set before the field and the dialog are made, so that their sizes are worked out with
        // the large font.
        QApplication::setFont(large);
        const QString workingFolder = QDir::currentPath();
        // Moves the working folder away from home, so a dialog that started in the working folder
        // could not pass by chance.
        QVERIFY(QDir::setCurrent(dir_.path()));
        TFilenameEdit field(QStringLiteral("t"), QStringLiteral("All|*.*"), nullptr);
        const std::unique_ptr<QFileDialog> dialog = CreateFileOpenDialog(field, BrowseStart{});
        // Folder and font go back before the dialog is checked, because a failing check returns at
        // once and would leave them changed for later tests.
        QDir::setCurrent(workingFolder);
        QApplication::setFont(before);

        QCOMPARE(dialog->directory().absolutePath(), QDir::homePath());
        dialog->show();
        // The column widths are read once the window is on screen and its layout has been done.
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
        // For example, a tree 600 wide with a frame of 1 and a scroll bar of 15 has room for 600 -
        // 2 - 15 = 583; wider columns would need sideways scrolling.
        QVERIFY2(header->length() <= room, qPrintable(QStringLiteral("%1 > %2").arg(header->length()).arg(room)));
        dialog->reject();
    }

    void filtersForTheDialog()
    {
        // Description and mask alternate between the bars. "*.*" becomes "*", since Qt's pattern
        // would otherwise ask for a dot in the name, while the "(*.*)" in the description stays as
        // text.
        QCOMPARE(QtNameFilters(QStringLiteral("Backup IMAGE|image.ba*|Все файлы (*.*)|*.*")),
                 QStringList({QStringLiteral("Backup IMAGE (image.ba*)"), QStringLiteral("Все файлы (*.*) (*)")}));
        // Several masks are parted by semicolons on the way in and by blanks in Qt's form.
        QCOMPARE(QtNameFilters(QStringLiteral("Two|a.*;b.*")), QStringList({QStringLiteral("Two (a.* b.*)")}));
    }
};

}  // namespace tarvel

// The generated main() makes the QApplication and runs the private slots, calling a _data function
// before the test that shares its name.
QTEST_MAIN(tarvel::FileNameFieldTest)
#include "file_name_field_test.moc"
