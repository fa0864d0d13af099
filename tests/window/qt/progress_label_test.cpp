// Progress shown after every line of a run: an auto-sized label that takes a
// new caption at every line always has room for its whole text, and pending
// input processed after every line paints the window at screen rate, the
// last caption included.

#include <QElapsedTimer>
#include <QLabel>

#include <optional>
#include <vector>

#include "label.h"
#include "qt_test_support.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

// Records what a label showed each time it was painted.
class PaintLog : public QObject {
public:
    explicit PaintLog(LabelWidget* label) : label_(label) { label->installEventFilter(this); }
    std::vector<QString> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint)
            painted.push_back(label_->Caption());
        return false;
    }

private:
    LabelWidget* label_;
};

class QtProgressLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell_.emplace("/usr/bin/tarvel-repair", testing::BoxRecording::Off);
        window_.emplace();
        label_ = new LabelWidget(QStringLiteral("Label16"), true, &*window_);
        window_->resize(900, 60);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*window_));
    }
    void TearDown() override
    {
        window_.reset();
        shell_.reset();
    }

    std::optional<testing::Shell> shell_;
    std::optional<QWidget> window_;
    LabelWidget* label_ = nullptr;
};

// Each caption follows the previous one in the same label: the label keeps
// or changes its size as it goes, and every text must still fit.
TEST_F(QtProgressLabel, EveryCaptionFitsItsLabel)
{
    const QString captions[] = {
        QStringLiteral("3 ; 000000100001 ; Стол письменный Dell W1759 №10000"),
        QStringLiteral("4 ; 000000000000 ; Привод"),
        QStringLiteral("3 ; 000000100008 ; Клавиатура Kyocera M254 №10002 [fixed]"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
        QStringLiteral("AVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAV To Ta Te Yo"),
        QStringLiteral("x"),
        QStringLiteral("a\tb\tc"),                      // tabs
        QStringLiteral("first line\nsecond, longer line"),  // two lines
        QStringLiteral("e\u0301e\u0301e\u0301 \u00ADsoft"),  // combining mark, soft hyphen
        QStringLiteral("1 ; 000000100000 ; Лаборатория 86"),
        QString(),
        QStringLiteral("3 ; 000000100014 ; ИБП Logitech A1166 №10003"),
    };
    QLabel exact;
    exact.setTextFormat(Qt::PlainText);
    exact.setFont(label_->font());
    exact.ensurePolished();
    for (const QString& caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        label_->SetCaption(caption);
        exact.setText(caption);
        const QSize needed = exact.sizeHint();
        EXPECT_EQ(label_->Caption(), caption);
        EXPECT_GE(label_->width(), needed.width());
        EXPECT_GE(label_->height(), needed.height());
        // never much wider than its text: at most a third more than it needs, plus a few characters
        EXPECT_LE(label_->width(), needed.width() * 4 / 3 + 3 * label_->fontMetrics().averageCharWidth());
    }
}

TEST_F(QtProgressLabel, ALabelResizedFromOutsideFitsItsNextCaption)
{
    label_->SetCaption(QStringLiteral("3 ; 000000100001 ; Стол письменный"));
    label_->resize(10, 5);
    label_->SetCaption(QStringLiteral("3 ; 000000100002 ; Стол письменный"));
    EXPECT_GE(label_->width(), label_->sizeHint().width());
    EXPECT_GE(label_->height(), label_->sizeHint().height());
}

TEST_F(QtProgressLabel, AFontChangeIsMeasuredAfresh)
{
    const QString caption = QStringLiteral("3 ; 000000100001 ; Стол письменный");
    label_->SetCaption(caption);
    QFont large = label_->font();
    large.setPointSize(large.pointSize() * 3);
    label_->setFont(large);
    label_->SetCaption(caption + QStringLiteral("!"));
    EXPECT_GE(label_->width(), label_->sizeHint().width());
    EXPECT_GE(label_->height(), label_->sizeHint().height());
}

TEST_F(QtProgressLabel, PendingInputAfterEveryLinePaintsAtScreenRateAndTheLastCaptionAtTheEnd)
{
    PaintLog log(label_);
    QElapsedTimer run;
    run.start();
    int lines = 0;
    while (run.elapsed() < 300) {
        label_->SetCaption(QStringLiteral("line %1").arg(++lines));
        Application->ProcessMessages();
    }
    const qint64 elapsed = run.elapsed();
    EXPECT_GT(lines, 100) << "the run should have shown many lines";
    ASSERT_FALSE(log.painted.empty());  // the progress shows during the run
    // one paint a frame of 16 ms at most, and a few for the window's first showing
    EXPECT_LE(log.painted.size(), size_t(elapsed / 16 + 3));

    // Back in an event loop, the last caption reaches the screen.
    const QString last = QStringLiteral("line %1").arg(lines);
    EXPECT_TRUE(testing::Eventually([&] { return log.painted.back() == last; }, 1000))
        << log.painted.back().toStdString() << " painted last, not " << last.toStdString();
}

}  // namespace
}  // namespace tarvel
