// The field list of group 3 dropped down: a list under the field that shows
// 8 of its 13 items at a time, rows of the design's 13 pixels (scaled), and
// that Enter or Esc closes.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

#include <optional>

#include "Unit1.h"
#include "shell_fixture.h"

namespace tarvel {

class FieldListTest : public QObject {
    Q_OBJECT

    std::optional<testing::Shell> shell_;
    TForm1* form_ = nullptr;

    QComboBox* List() const { return static_cast<QComboBox*>(QtWidget(form_->ComboBox1)); }
    QAbstractItemView* DropDown()
    {
        List()->setFocus();
        List()->showPopup();
        QAbstractItemView* view = List()->view();
        if (!QTest::qWaitForWindowExposed(view->window()))
            return nullptr;
        return view;
    }
    int DesignPixels(int design) const
    {
        return qRound(design * QFontMetrics(QtWidget(form_)->font()).height() / 13.0);
    }

private slots:
    void init()
    {
        shell_.emplace("/usr/bin/tarvel-repair");
        shell_->CreateForm(form_);
        form_->ShowForm();
        QVERIFY(QTest::qWaitForWindowActive(QtWidget(form_)));
    }
    void cleanup() { shell_.reset(); }

    void showsEightItemsAtATimeBelowTheField()
    {
        QAbstractItemView* view = DropDown();
        QVERIFY(view);
        const int rowHeight = view->sizeHintForRow(0);
        QCOMPARE(rowHeight, DesignPixels(13));
        QCOMPARE(view->viewport()->height() / rowHeight, 8);
        QVERIFY(view->verticalScrollBar()->maximum() > 0);  // the other 5 by scrolling
        // the list drops down and leaves the field in sight
        const QWidget* list = List();
        const QRect field(list->mapToGlobal(QPoint(0, 0)), list->size());
        QVERIFY(view->window()->geometry().top() >= field.bottom());
    }

    void enterTakesTheItemAndEscKeepsTheChoice()
    {
        QAbstractItemView* view = DropDown();
        QVERIFY(view);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->window()->isVisible());
        QCOMPARE(List()->currentText(), QStringLiteral("ЗавНомер aZavNum   "));

        view = DropDown();
        QVERIFY(view);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->window()->isVisible());
        QCOMPARE(List()->currentText(), QStringLiteral("ЗавНомер aZavNum   "));
        QVERIFY(!Application->Terminated());
        QVERIFY(QtWidget(form_)->isVisible());
    }
};

}  // namespace tarvel

QTEST_MAIN(tarvel::FieldListTest)
#include "field_list_test.moc"
