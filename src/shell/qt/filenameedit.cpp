// The file-name field in Qt: a line edit with the browse action at its right
// end, and the file-open dialog.

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

#include "pictures.h"
#include "native_control.h"

namespace tarvel {

namespace {

class FilenameEditWidget : public QLineEdit {
public:
    FilenameEditWidget(TFilenameEdit& owner, QWidget* parent) : QLineEdit(parent), owner_(owner)
    {
        QAction* browse = addAction(OpenFolderGlyph(16), QLineEdit::TrailingPosition);
        connect(browse, &QAction::triggered, this, [this] { Application->Dispatch([this] { owner_.Browse(); }); });
        connect(this, &QLineEdit::textChanged, this, [this] { owner_.Changed(); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
            event->accept();
            Application->Dispatch([this] { owner_.Browse(); });
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    TFilenameEdit& owner_;
};

// Where a dialog starts that has no folder of its own to start in: not the
// working folder, which may be "/" from a launcher.
QString DefaultFolder() { return QDir::homePath(); }

// Widens Qt's own file dialog, when it is first shown, until every column of
// its detail view fits beside the side bar, a vertical scroll bar included;
// each column is made at least as wide as its heading. Only once the dialog
// is shown have its side bar and view their widths, and the native window
// is not on the screen yet.
class ColumnFit : public QObject {
public:
    ColumnFit(QFileDialog& dialog, QTreeView& tree) : QObject(&dialog), dialog_(dialog), tree_(tree)
    {
        QHeaderView* header = tree_.header();
        for (int i = 0; i < header->count(); ++i)
            header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
        dialog_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            dialog_.removeEventFilter(this);
            Widen();
        }
        return false;
    }

private:
    void Widen()
    {
        const int needed = tree_.header()->length() + 2 * tree_.frameWidth() +
                           tree_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree_);
        int width = dialog_.width() + std::max(0, needed - tree_.width());
        if (const QScreen* screen = dialog_.screen())
            width = std::min(width, screen->availableGeometry().width());
        if (width > dialog_.width())
            dialog_.resize(width, dialog_.height());
    }

    QFileDialog& dialog_;
    QTreeView& tree_;
};

std::string ShowFileOpenDialog(TFilenameEdit& field, const BrowseStart& start)
{
    const std::unique_ptr<QFileDialog> dialog = CreateFileOpenDialog(field, start);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return ToUtf8(QDir::toNativeSeparators(dialog->selectedFiles().front()));
}

QLineEdit* Edit(const TFilenameEdit& field) { return static_cast<QLineEdit*>(field.Native().Widget()); }

}  // namespace

std::unique_ptr<QFileDialog> CreateFileOpenDialog(TFilenameEdit& field, const BrowseStart& start)
{
    auto dialog = std::make_unique<QFileDialog>(field.Native().Widget()->window(), FromUtf8(field.DialogTitle()),
                                                start.folder.empty() ? DefaultFolder() : FromUtf8(start.folder));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(FromUtf8(field.Filter()));
    dialog->setNameFilters(filters);
    if (!filters.isEmpty())
        dialog->selectNameFilter(filters.front());
    if (!start.presetName.empty())
        dialog->selectFile(FromUtf8(start.presetName));
    if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        new ColumnFit(*dialog, *tree);  // not for a native dialog, which has no such view
    return dialog;
}

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        // "*.*" means every file on Windows; here it would demand a dot
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // The dialog hides the part in parentheses, so the description reads as given.
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

TFilenameEdit::TFilenameEdit(TWinControl* parent, const std::string& dialogTitle, const std::string& filter)
    : TWinControl(parent), PickFile(ShowFileOpenDialog), dialogTitle_(dialogTitle), filter_(filter)
{
    SetNative(std::make_unique<NativeControl>(*this, new FilenameEditWidget(*this, QtWidget(parent))));
}

std::string TFilenameEdit::Text() const { return ToUtf8(Edit(*this)->text()); }
void TFilenameEdit::SetText(const std::string& text) { Edit(*this)->setText(FromUtf8(text)); }

}  // namespace tarvel
