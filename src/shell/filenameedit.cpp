#include "filenameedit.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "forms.h"
#include "pictures.h"

namespace tarvel {

namespace {

bool IsItemSpace(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// The system's own "drive not ready" boxes stay away while the dialog is open.
class CriticalErrorBoxesOff {
public:
#ifdef _WIN32
    CriticalErrorBoxesOff() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~CriticalErrorBoxesOff() { SetErrorMode(previous_); }

private:
    UINT previous_;
#endif
};

// Where a dialog starts that has no folder of its own to start in.
QString DefaultFolder()
{
#ifdef _WIN32
    return {};  // the system's dialog chooses
#else
    return QDir::homePath();  // not the working folder, which may be "/" from a launcher
#endif
}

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

QString ShowFileOpenDialog(TFilenameEdit& field, const BrowseStart& start)
{
    const std::unique_ptr<QFileDialog> dialog = CreateFileOpenDialog(field, start);
    [[maybe_unused]] CriticalErrorBoxesOff quiet;
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog->selectedFiles().front());
}

}  // namespace

std::unique_ptr<QFileDialog> CreateFileOpenDialog(TFilenameEdit& field, const BrowseStart& start)
{
    auto dialog = std::make_unique<QFileDialog>(field.window(), field.DialogTitle(),
                                                start.folder.isEmpty() ? DefaultFolder() : start.folder);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(field.Filter());
    dialog->setNameFilters(filters);
    if (!filters.isEmpty())
        dialog->selectNameFilter(filters.front());
    if (!start.presetName.isEmpty())
        dialog->selectFile(start.presetName);
    if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        new ColumnFit(*dialog, *tree);  // not for a native dialog, which has no such view
    return dialog;
}

QString FirstCommandLineItem(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (;;) {
        while (i < size && IsItemSpace(text[i]))
            ++i;
        if (i + 1 < size && text[i] == '"' && text[i + 1] == '"') {
            i += 2;  // an empty pair of quotes is no item
            continue;
        }
        break;
    }
    QString item;
    bool quoted = false;
    for (; i < size; ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0)
            break;
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.unicode() <= 32)
            break;
        item += c;
    }
    return item;
}

QString FileNameOfText(const QString& text)
{
    if (!text.isEmpty() && QFileInfo(text).isFile())
        return text;
    return FirstCommandLineItem(text);
}

bool IsWellFormedFileName(const QString& name)
{
    static const QString kForbidden = QStringLiteral("<>[]|\"");
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (kForbidden.contains(c))
            return false;
    }
    return true;
}

BrowseStart BrowseStartFor(const QString& fileName, const QString& lastFolder)
{
    BrowseStart start{lastFolder, {}};
    if (!IsWellFormedFileName(fileName))
        return start;
    const QString name = QDir::fromNativeSeparators(fileName);
    const QFileInfo info(name);
    start.presetName = info.fileName();
    // a name without a folder part starts where a name-less one would
    if (name.contains('/') && QFileInfo(info.path()).isDir())
        start.folder = QDir::toNativeSeparators(info.path());
    return start;
}

QString QuotedIfBlank(const QString& pickedName)
{
    if (pickedName.contains(' ') && !pickedName.startsWith('"'))
        return '"' + pickedName + '"';
    return pickedName;
}

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
#ifndef _WIN32
        // "*.*" means every file on Windows; here it would demand a dot
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
#endif
        // The dialog hides the part in parentheses, so the description reads as given.
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

TFilenameEdit::TFilenameEdit(const QString& dialogTitle, const QString& filter, QWidget* parent)
    : QLineEdit(parent), PickFile(ShowFileOpenDialog), dialogTitle_(dialogTitle), filter_(filter)
{
    QAction* browse = addAction(OpenFolderGlyph(16), QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, [this] { Application->Dispatch([this] { Browse(); }); });
}

QString TFilenameEdit::FileName() const { return FileNameOfText(text()); }

void TFilenameEdit::Browse()
{
    const QString picked = PickFile ? PickFile(*this, BrowseStartFor(FileName(), lastFolder_)) : QString();
    setFocus(Qt::OtherFocusReason);
    if (picked.isEmpty())
        return;
    setText(QuotedIfBlank(picked));
    lastFolder_ = QDir::toNativeSeparators(QFileInfo(picked).absolutePath());
}

void TFilenameEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        Application->Dispatch([this] { Browse(); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tarvel
