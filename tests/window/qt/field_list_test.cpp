// The field list of group 3 dropped down: a list under the field that shows
// 8 of its 13 items at a time, rows of the design's 13 pixels (scaled), and
// that Enter or Esc closes.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>

#include <optional>

#include "Unit1.h"
#include "native_control.h"
#include "qt_test_support.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

class QtFieldList : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell_.emplace("/usr/bin/tarvel-repair", testing::BoxRecording::Off);
        shell_->CreateForm(form_);
        testing::ShowAndActivate(*form_);
    }
    void TearDown() override { shell_.reset(); }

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

    std::optional<testing::Shell> shell_;
    TForm1* form_ = nullptr;
};

TEST_F(QtFieldList, ShowsEightItemsAtATimeBelowTheField)
{
    QAbstractItemView* view = DropDown();
    ASSERT_TRUE(view);
    const int rowHeight = view->sizeHintForRow(0);
    EXPECT_EQ(rowHeight, DesignPixels(13));
    EXPECT_EQ(view->viewport()->height() / rowHeight, 8);
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);  // the other 5 by scrolling
    // the list drops down and leaves the field in sight
    const QWidget* list = List();
    const QRect field(list->mapToGlobal(QPoint(0, 0)), list->size());
    EXPECT_GE(view->window()->geometry().top(), field.bottom());
}

TEST_F(QtFieldList, EnterTakesTheItemAndEscKeepsTheChoice)
{
    QAbstractItemView* view = DropDown();
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(testing::Eventually([view] { return !view->window()->isVisible(); }));
    EXPECT_EQ(List()->currentText(), QStringLiteral("ЗавНомер aZavNum   "));

    view = DropDown();
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(testing::Eventually([view] { return !view->window()->isVisible(); }));
    EXPECT_EQ(List()->currentText(), QStringLiteral("ЗавНомер aZavNum   "));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(QtWidget(form_)->isVisible());
}

}  // namespace
}  // namespace tarvel
