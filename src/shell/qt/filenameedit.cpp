// The file-name field in Qt: a line edit with the browse action at its right
// end, and the file-open dialog.

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>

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

std::string ShowFileOpenDialog(TFilenameEdit& field, const BrowseStart& start)
{
    QFileDialog dialog(field.Native().Widget()->window(), FromUtf8(field.DialogTitle()), FromUtf8(start.folder));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(FromUtf8(field.Filter()));
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.front());
    if (!start.presetName.empty())
        dialog.selectFile(FromUtf8(start.presetName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return ToUtf8(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

QLineEdit* Edit(const TFilenameEdit& field) { return static_cast<QLineEdit*>(field.Native().Widget()); }

}  // namespace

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
