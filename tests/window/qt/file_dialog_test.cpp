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
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <optional>

#include "native_control.h"
#include "qt_test_support.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

bool IsRussian(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x410 && c.unicode() <= 0x44F; });
}

class QtFileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);  // the file dialog keeps its state in Qt's settings
        shell_.emplace("tarvel-repair", testing::BoxRecording::Off);  // no box is expected here
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { shell_.reset(); }

    std::optional<testing::Shell> shell_;
    QTemporaryDir dir_;
};

// Qt's own texts are Russian like the window's, whatever the locale.
TEST_F(QtFileDialog, QtTextsInRussian)
{
    TForm form;
    auto* field = new TFilenameEdit(&form, "t", "All|*.*");
    const std::unique_ptr<QMenu> menu(static_cast<QLineEdit*>(QtWidget(field))->createStandardContextMenu());
    int texts = 0;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        EXPECT_TRUE(IsRussian(action->text())) << action->text().toStdString();
        ++texts;
    }
    EXPECT_GT(texts, 0);

    const std::unique_ptr<QFileDialog> dialog = CreateFileOpenDialog(*field, BrowseStart{});
    const auto* lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_TRUE(lookIn);
    EXPECT_TRUE(IsRussian(lookIn->text())) << lookIn->text().toStdString();
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    for (const QAbstractButton* button : buttons->buttons())
        EXPECT_TRUE(IsRussian(button->text())) << button->text().toStdString();
    const QAbstractItemModel* columns = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))->model();
    for (int i = 0; i < columns->columnCount(); ++i) {
        const QString heading = columns->headerData(i, Qt::Horizontal).toString();
        EXPECT_TRUE(IsRussian(heading)) << heading.toStdString();
    }
}

// With nothing picked yet the dialog starts in the home folder, not the
// working folder; it opens wide enough for every column, also with a
// large font.
TEST_F(QtFileDialog, StartsAtHomeShowingEveryColumn)
{
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(14);
    QApplication::setFont(large);
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    TForm form;
    auto* field = new TFilenameEdit(&form, "t", "All|*.*");
    const std::unique_ptr<QFileDialog> dialog = CreateFileOpenDialog(*field, BrowseStart{});
    QDir::setCurrent(workingFolder);
    QApplication::setFont(before);

    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(tree->isVisible());
    const QHeaderView* header = tree->header();
    for (int i = 0; i < header->count(); ++i) {
        EXPECT_FALSE(header->isSectionHidden(i)) << i;
        EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << i;
    }
    // the columns fit also once the folder's files need a scroll bar
    const int room = tree->width() - 2 * tree->frameWidth() -
                     tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    EXPECT_LE(header->length(), room);
    dialog->reject();
}

}  // namespace
}  // namespace tarvel
