// The main window at start and its keyboard: Enter, Esc, Tab, and the focus
// when a running repair disables the focused Start button.

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QTimer>
#include <QTest>

#include <optional>
#include <utility>
#include <vector>

#include "Unit1.h"
#include "dialogs.h"
#include "shell_fixture.h"

namespace tarvel {

using testing::BoxRecorder;

// Drives the main window with real key events and checks focus, pressed buttons, colours and the
// field list. Each test gets a new window from init(), may replace its work functions through
// LogRuns(), and then shows it with ShowWindow(), since keyboard focus needs an active window. The
// replaced functions write to log_ in the order they run, so a test can tell which Start button a
// key pressed without any file being repaired. Tests that finish a run also need a BoxRecorder or
// observer for the completion box.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::optional<testing::Shell> shell_;  // test functions that show boxes record them
    TForm1* form_ = nullptr;
    // Names of the started groups in the order they ran; an empty log means no Start button took
    // effect.
    std::vector<QString> log_;

    void ShowWindow()
    {
        form_->show();
        // QApplication::focusWidget() is null while none of the program's windows is active, so
        // key tests wait here first.
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }
    // Start buttons that log instead of repairing.
    void LogRuns()
    {
        form_->RunRestoreFromBackup = [this](const std::string&, const std::string&, const LineHook&) {
            log_.push_back("group 1");
        };
        form_->RunRebuildStruct = [this](const std::string&, const std::string&, const LineHook&) {
            log_.push_back("group 2");
        };
        // Logs and returns false without touching the table, so the test needs no table file.
        form_->OpenTable = [this](TTable&, const std::string&) {
            log_.push_back("group 3");
            return false;
        };
    }
    // Posts a key press and release to a widget, as input arriving during a run.
    static void PostKey(QWidget* widget, Qt::Key key)
    {
        // Posted events wait in the queue, which then owns them, until something processes input.
        // That lets a key arrive in the middle of a run, where QTest::keyClick would deliver it at
        // once.
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }

private slots:
    void init()
    {
        shell_.emplace(QStringLiteral("/usr/bin/tarvel-repair"), testing::BoxRecording::Off);
        shell_->CreateForm(form_);
        // The test object lives through all test functions, so the log has to be emptied by hand.
        log_.clear();
    }
    void cleanup() { shell_.reset(); }

    void stateAtStart()
    {
        QCOMPARE(form_->ComboBox1->currentIndex(), -1);  // selected only when first shown
        ShowWindow();
        QCOMPARE(form_->windowTitle(), QStringLiteral("Ремонт данных Тарвела v2.1"));
        QCOMPARE(form_->ComboBox1->count(), 13);
        QCOMPARE(form_->ComboBox1->currentText(), QStringLiteral("Модель aModel"));
        QCOMPARE(form_->ComboBox1->itemText(1), QStringLiteral("ЗавНомер aZavNum   "));
        QVERIFY(!form_->ComboBox1->isEditable());
        // isHidden() asks about the label itself, so it holds whether or not its parents are
        // visible.
        QVERIFY(form_->Label16->isHidden());
        QVERIFY(form_->Label17->isHidden());
        for (TBitBtn* start : {form_->BitBtn1, form_->BitBtn2, form_->BitBtn4})
            QVERIFY(start->isEnabled());
        // This starting focus is why Enter or Space right after the start ends the program, as the
        // next test shows.
        QCOMPARE(QApplication::focusWidget(), form_->BitBtn3);
        QCOMPARE(form_->FilenameEdit4->text(), QStringLiteral(" "));
        // The field starts with a single blank, which yields no file name.
        QCOMPARE(form_->FilenameEdit4->FileName(), QString());
        QCOMPARE(form_->minimumSize(), form_->maximumSize());  // not resizable
        QVERIFY(!(form_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    void enterOrSpaceAtStartEndsTheProgram_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterOrSpaceAtStartEndsTheProgram()
    {
        QFETCH(int, key);
        // Set so that a key reaching the wrong button shows up in the log instead of starting a
        // repair.
        LogRuns();
        ShowWindow();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // The key press merely posts the quit request; Terminated() turns true once it is
        // processed.
        Application->ProcessMessages();
        QVERIFY(Application->Terminated());
        QVERIFY(log_.empty());
        QVERIFY(form_->isVisible());  // the window stays until the program ends
    }

    void enterInTheTableFieldStartsGroupOneAndDuringItGroupTwo()
    {
        BoxRecorder recorder;
        LogRuns();
        // Replaces the group 1 function just set by LogRuns(), so it has to come after that call.
        // The others keep logging.
        form_->RunRestoreFromBackup = [this](const std::string&, const std::string&, const LineHook& afterLine) {
            log_.push_back("group 1 starts");
            PostKey(form_->FilenameEdit6, Qt::Key_Return);
            // The window handles pending input here, so the posted Enter is taken inside the
            // running group 1. The button of group 1 is disabled by then, and Enter goes to the
            // next enabled Start button, that of group 2.
            afterLine();
            log_.push_back("group 1 ends");
        };
        ShowWindow();
        form_->FilenameEdit6->setFocus();
        QTest::keyClick(form_->FilenameEdit6, Qt::Key_Return);
        // Group 2 runs from start to end within group 1, so its entry stands between the two
        // others.
        QCOMPARE(log_, (std::vector<QString>{"group 1 starts", "group 2", "group 1 ends"}));
        QCOMPARE(recorder.boxes.size(), size_t(2));
        // For the same reason the box of group 2 comes first. The box of group 1 follows with
        // nothing in front of ".new", as its file name is empty.
        QVERIFY(recorder.boxes[0].text.endsWith("struct.new  Created!"));
        QCOMPARE(recorder.boxes[1].text, QStringLiteral(".new  Created!"));
    }

    void enterWithShiftOrCtrlPressesNothing()
    {
        LogRuns();
        ShowWindow();
        form_->FilenameEdit6->setFocus();
        // The plain key in this same field starts group 1, so an empty log shows that the modifier
        // makes the difference.
        QTest::keyClick(form_->FilenameEdit6, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(form_->FilenameEdit6, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(log_.empty());
    }

    void escDoesNothing()
    {
        LogRuns();
        ShowWindow();
        // A button, a text field and the list, since each kind of control has its own handling of
        // keys.
        for (QWidget* target : std::initializer_list<QWidget*>{form_->BitBtn3, form_->FilenameEdit6, form_->ComboBox1}) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), target);
        }
        // A quit request would only be posted so far; without this call Terminated() could not
        // show it.
        Application->ProcessMessages();
        QVERIFY(log_.empty());
        QVERIFY(!Application->Terminated());
        QVERIFY(form_->isVisible());
    }

    void tabOrder()
    {
        ShowWindow();
        // The first field stands again at the end, so the eleven Tab presses also check the step
        // from the last control back to the first.
        const std::vector<QWidget*> order = {
            form_->FilenameEdit2, form_->FilenameEdit1, form_->BitBtn1,       form_->BitBtn2,
            form_->FilenameEdit3, form_->FilenameEdit4, form_->BitBtn3,       form_->FilenameEdit5,
            form_->FilenameEdit6, form_->BitBtn4,       form_->ComboBox1,     form_->FilenameEdit2};
        form_->FilenameEdit2->setFocus();
        for (size_t i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        // One step back from the first field must reach the last control, so the ring closes in
        // both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form_->ComboBox1);
    }

    void aDisabledFocusedButtonHandsTheFocusToTheWindow()
    {
        BoxRecorder recorder;
        LogRuns();
        QWidget* focusDuringRun = nullptr;
        form_->RunRestoreFromBackup = [&](const std::string&, const std::string&, const LineHook&) {
            log_.push_back("group 1");
            // Read inside the run, while the pressed button is disabled; after the run it is
            // enabled again and would tell nothing.
            focusDuringRun = QApplication::focusWidget();
        };
        ShowWindow();
        form_->BitBtn1->setFocus();
        QTest::keyClick(form_->BitBtn1, Qt::Key_Space);
        QCOMPARE(focusDuringRun, static_cast<QWidget*>(form_));
        // the window keeps the focus, so Enter presses the first enabled Start button
        form_->activateWindow();  // back from the completion box
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form_));
        // Disabled by hand to repeat the state during a run: Enter on the window passes over this
        // button and presses the one for group 2.
        form_->BitBtn1->setEnabled(false);
        QTest::keyClick(form_, Qt::Key_Return);
        QCOMPARE(log_, (std::vector<QString>{"group 1", "group 2"}));
    }

    // A dark desktop palette (as qt6ct's "darker" gives) leaves the window, its
    // controls and its boxes in their light colours, whether it is set before
    // the window is made or while it is open.
    void aDarkDesktopPaletteLeavesTheWindowLight()
    {
        const QPalette before = QApplication::palette();
        // Qt derives the remaining colours from the button and window colours; the text roles and
        // the field background are then set to values that would show if they leaked into the
        // window.
        QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2e, 0x2e, 0x2e));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xd0, 0xd0, 0xd0));
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        ShowWindow();
        // Set after the first window is open and before the second is made, which gives both cases
        // in one test.
        QApplication::setPalette(dark);
        TForm1 madeUnderIt;
        QPalette box;
        SetModalBoxObserver([&box](QMessageBox& shown, BoxKind) {
            // The palette is copied because the box is gone when ShowMessage() returns. The timer
            // closes it from its own event loop.
            box = shown.palette();
            QTimer::singleShot(0, &shown, [&shown] { shown.done(QMessageBox::Ok); });
        });
        ShowMessage(QStringLiteral("x  Created!"));
        SetModalBoxObserver(nullptr);
        // Put back before the checks, as a failing one returns at once and would leave the dark
        // palette to later tests.
        QApplication::setPalette(before);

        // Lightness runs from 0 to 255. The dark window colour 0x2e is 46 and fails, while the
        // dark palette's text colour 0xd0 is 208 and counts as light, so the checks for text that
        // is not light catch it too.
        const auto light = [](const QColor& c) { return c.lightness() >= 200; };
        for (TForm1* form : {form_, &madeUnderIt}) {
            QVERIFY(light(form->palette().color(QPalette::Window)));
            // captions black, group captions and the fix count blue, marks red, all on light
            const std::vector<std::pair<QWidget*, QColor>> texts = {
                {form->Label1, Qt::black},    {form->Label14, Qt::black}, {form->GroupBox1, Qt::blue},
                {form->GroupBox3, Qt::blue},  {form->Label17, Qt::blue},  {form->Label5, Qt::red},
                {form->Label9, Qt::black},    {form->Label16, Qt::black},
            };
            for (const auto& [widget, colour] : texts) {
                // The captions must match their exact colour; backgrounds need only be light.
                QCOMPARE(widget->palette().color(QPalette::WindowText), colour);
                QVERIFY(light(widget->palette().color(QPalette::Window)));
            }
            for (QWidget* field : std::initializer_list<QWidget*>{form->FilenameEdit1, form->ComboBox1}) {
                QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::black));
                QVERIFY(light(field->palette().color(QPalette::Base)));
            }
            for (TBitBtn* button : {form->BitBtn1, form->BitBtn3}) {
                // A button's caption may have any dark colour, so only light text on a light
                // button is ruled out.
                QVERIFY(!light(button->palette().color(QPalette::ButtonText)));
                QVERIFY(light(button->palette().color(QPalette::Button)));
            }
        }
        QVERIFY(light(box.color(QPalette::Window)));
        QVERIFY(!light(box.color(QPalette::WindowText)));
    }

    void theFieldListKeepsTheChoiceAfterBoxes()
    {
        BoxRecorder recorder;
        LogRuns();
        ShowWindow();
        // The last of the 13 items, far from the first one that is selected when the window is
        // first shown.
        form_->ComboBox1->setCurrentIndex(12);
        form_->BitBtn1->click();  // its completion box opens and closes
        // Selecting the first item again on each activation would undo the choice here, after the
        // box has closed.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QCOMPARE(recorder.boxes.size(), size_t(1));
        QCOMPARE(form_->ComboBox1->currentText(), QStringLiteral("Телефон aPhone"));
    }
};

}  // namespace tarvel

QTEST_MAIN(tarvel::MainWindowTest)
#include "main_window_test.moc"
