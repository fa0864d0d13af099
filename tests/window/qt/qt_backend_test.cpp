// What only the Qt backend has: the program icon drawn in its sizes, and the
// file-open dialog's filters in Qt's form.

#include <QIcon>
#include <QImage>

#include "native_control.h"
#include "pictures.h"
#include "qt_test_support.h"

namespace tarvel {
namespace {

TEST(QtBackend, ProgramIconInBothSizes)
{
    const QList<QSize> sizes = ProgramIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    const QImage image = ProgramIconPixmap(32).toImage();
    EXPECT_GT(qAlpha(image.pixel(16, 16)), 0);
}

TEST(QtBackend, FiltersForTheDialog)
{
    EXPECT_EQ(QtNameFilters(QStringLiteral("Backup IMAGE|image.ba*|Все файлы (*.*)|*.*")),
              QStringList({QStringLiteral("Backup IMAGE (image.ba*)"), QStringLiteral("Все файлы (*.*) (*)")}));
    EXPECT_EQ(QtNameFilters(QStringLiteral("Two|a.*;b.*")), QStringList({QStringLiteral("Two (a.* b.*)")}));
}

}  // namespace
}  // namespace tarvel
