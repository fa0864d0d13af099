// The window framework: the application title, the exception report and the
// informational box, the dispatch point, and the text conversions at the
// window's edge.

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include <new>
#include <optional>
#include <vector>

#include "data/errors.h"
#include "dialogs.h"
#include "forms.h"
#include "pictures.h"
#include "shell_fixture.h"
#include "textcodes.h"

namespace tarvel {

using testing::BoxRecorder;

// Checks the parts under the windows: titles made from the program path, the wording of reports,
// the boxes that Dispatch and ShowMessage open, quitting, Windows-1251 text and the program icon.
// Before each test function a new Shell is made with a known path, from which the box titles
// follow. Box recording is off in it, so a test that opens a box first sets up a BoxRecorder or
// its own observer, and then reads what was collected once the modal call has returned.
class FrameworkTest : public QObject {
    Q_OBJECT

    std::optional<testing::Shell> shell_;  // test functions that show boxes record them

private slots:
    // Runs again for each data row too, so a quit request or a changed title does not reach the
    // next one.
    void init() { shell_.emplace(QStringLiteral("/opt/tools/REPAIR"), testing::BoxRecording::Off); }
    void cleanup() { shell_.reset(); }

    // The folders go first, then all from the first dot on. A name in capitals keeps its first
    // letter and has the rest lowered.
    void applicationTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case") << "/opt/tools/REPAIR" << "Repair";
        QTest::newRow("cut at the first dot") << "/opt/fix.data" << "fix";
        QTest::newRow("several dots") << "/x/fix.data.exe" << "fix";
        // The dot in "v2.1" must not count: cutting before the folders are dropped would leave
        // "v2" instead of "Tool".
        QTest::newRow("dot in a folder") << "/srv/v2.1/TOOL" << "Tool";
        QTest::newRow("first letter kept") << "/bin/tarvel-repair" << "tarvel-repair";
        QTest::newRow("no folder") << "REPAIR.EXE" << "Repair";
        QTest::newRow("Cyrillic") << "/bin/РЕМОНТ" << "Ремонт";
    }
    void applicationTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFromPath(path), title);
    }

    // A full stop is added when the last byte is greater than "." (0x2E). So "/" (0x2F) and "?"
    // get one, while "!", ")", a blank and a line break, all lower, do not, and neither does "."
    // itself. An empty message stays empty.
    void reportText_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("letter") << QByteArray("File not found") << QByteArray("File not found.");
        QTest::newRow("digit") << QByteArray("code 5") << QByteArray("code 5.");
        QTest::newRow("colon") << QByteArray("Cannot open:") << QByteArray("Cannot open:.");
        QTest::newRow("question") << QByteArray("why?") << QByteArray("why?.");
        QTest::newRow("slash sorts after the dot") << QByteArray("a/") << QByteArray("a/.");
        QTest::newRow("full stop") << QByteArray("Done.") << QByteArray("Done.");
        QTest::newRow("exclamation") << QByteArray("Stop!") << QByteArray("Stop!");
        QTest::newRow("parenthesis") << QByteArray("(x)") << QByteArray("(x)");
        QTest::newRow("blank") << QByteArray("x ") << QByteArray("x ");
        QTest::newRow("line break") << QByteArray("x\n") << QByteArray("x\n");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // bytes compare unsigned: a Windows-1251 letter sorts after "."
        QTest::newRow("high byte") << QByteArray("\xE0") << QByteArray("\xE0.");
    }
    void reportText()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, text);
        // Compared as raw bytes, so no text decoding can hide a difference.
        QCOMPARE(QByteArray::fromStdString(ExceptionReportText(message.toStdString())), text);
    }

    void dispatchShowsTheErrorInTheReportAndGoesOn()
    {
        BoxRecorder recorder;
        bool after = false;
        // Dispatch catches what the function throws, shows it and returns normally; the assignment
        // after the throw must not run.
        Application->Dispatch([&] {
            throw EConvertError("'x' is not a valid integer value");
            after = true;
        });
        // The second call shows that dispatching still works after an error. This exception gets a
        // text of its own instead of what().
        Application->Dispatch([] { throw std::bad_alloc(); });
        QVERIFY(!after);
        QCOMPARE(recorder.boxes.size(), size_t(2));
        const auto& report = recorder.boxes[0];
        QCOMPARE(report.kind, BoxKind::ExceptionReport);
        QCOMPARE(report.title, QStringLiteral("Repair"));
        // The message ends in a letter, so the report adds the full stop.
        QCOMPARE(report.text, QStringLiteral("'x' is not a valid integer value."));
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttons, 1);
        QCOMPARE(recorder.boxes[1].text, QStringLiteral("Out of memory."));
    }

    void messageBoxCarriesTheTitleAndNoIcon()
    {
        BoxRecorder recorder;
        ShowMessage(QStringLiteral("/data/image.001.new  Created!"));
        QCOMPARE(recorder.boxes.size(), size_t(1));
        QCOMPARE(recorder.boxes[0].kind, BoxKind::Message);
        QCOMPARE(recorder.boxes[0].title, QStringLiteral("Repair"));
        // Unlike a report, the text is shown exactly as passed, with its double blank.
        QCOMPARE(recorder.boxes[0].text, QStringLiteral("/data/image.001.new  Created!"));
        QCOMPARE(recorder.boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(recorder.boxes[0].buttons, 1);
    }

    // A short text under a long title: the box is wide enough for the title
    // beside the caption bar's buttons, so the window manager does not cut it.
    void boxesAreAsWideAsTheirTitle()
    {
        // Replaces the shell from init(): emplace destroys the old one before it makes the new
        // one, whose longer path gives the long title.
        shell_.emplace(QStringLiteral("/opt/tools/tarvel-repair-of-the-inventory-files"), testing::BoxRecording::Off);
        const QString title = Application->Title();
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const int titleText = QFontMetrics(bold).horizontalAdvance(title);
        std::vector<int> widths;
        // The timer is tied to the box and fires in the box's own event loop. Closing it there
        // with done() lets the blocking ShowMessage or Dispatch call return.
        SetModalBoxObserver([&widths](QMessageBox& box, BoxKind) {
            QTimer::singleShot(200, &box, [&widths, &box] {  // once the box has settled
                widths.push_back(box.width());
                box.done(QMessageBox::Ok);
            });
        });
        ShowMessage(QStringLiteral("x"));
        Application->Dispatch([] { throw EInOutError(6); });
        // The observer refers to the local widths, so it is taken off before that goes out of
        // scope.
        SetModalBoxObserver(nullptr);
        // One box from ShowMessage and one from the report; with none recorded, the loop below
        // would pass unchecked.
        QCOMPARE(widths.size(), size_t(2));
        for (const int width : widths) {
            QVERIFY2(width >= TitleBarWidth(title), qPrintable(QString::number(width)));
            QVERIFY(width >= titleText + 60);  // room for at least three buttons beside it
        }
    }

    void quitRequestIsTakenByPendingInputAndMessagesCloseByThemselves()
    {
        BoxRecorder recorder(BoxRecorder::Closing::ByItself);
        Application->Terminate();
        // Terminate() alone does not set the flag; the posted request takes effect when
        // ProcessMessages() handles pending input.
        QVERIFY(!Application->Terminated());  // only posted so far
        Application->ProcessMessages();
        QVERIFY(Application->Terminated());
        ShowMessage(QStringLiteral("x  Created!"));
        QCOMPARE(recorder.boxes.size(), size_t(1));
        QVERIFY(!recorder.boxes[0].forced);
    }

    void windows1251()
    {
        // The literal is split after \xB9 because the digits of "17" would otherwise be read as
        // part of the hex escape.
        const std::string bytes = "\xCC\xEE\xE4\xE5\xEB\xFC aModel \xB9" "17";
        const QString text = QStringLiteral("Модель aModel №17");
        QCOMPARE(DecodeWindows1251(bytes), text);
        QCOMPARE(EncodeWindows1251(text), bytes);
    }

    void programIconInBothSizes()
    {
        const QList<QSize> sizes = ProgramIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
        const QImage image = ProgramIconPixmap(32).toImage();
        // A pixel in the middle must not be fully transparent, which rules out an empty picture of
        // the right size.
        QVERIFY(qAlpha(image.pixel(16, 16)) > 0);
    }
};

}  // namespace tarvel

QTEST_MAIN(tarvel::FrameworkTest)
#include "framework_test.moc"
