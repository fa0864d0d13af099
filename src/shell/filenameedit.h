#pragma once
// The file-name field: a one-line text field with a browse button at its
// right end (also Alt+Down) that opens the file-open dialog. Its file name is
// computed afresh from the text at every read.

#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;

namespace tarvel {

// Where the file-open dialog starts and what its file-name box holds.
struct BrowseStart {
    QString folder;      // empty: the system's default folder
    QString presetName;  // empty: the box starts empty
};

class TFilenameEdit : public QLineEdit {
    Q_OBJECT

public:
    // filter: pairs of description and pattern, all separated by "|".
    TFilenameEdit(const QString& dialogTitle, const QString& filter, QWidget* parent);

    // The text when it names an existing file, else the text's first item read
    // like a command line; empty for an empty or blank text.
    QString FileName() const;

    // The browse button: shows the dialog and takes the chosen name.
    void Browse();

    const QString& DialogTitle() const { return dialogTitle_; }
    const QString& Filter() const { return filter_; }
    // The folder of the file last picked through this field.
    const QString& LastFolder() const { return lastFolder_; }

    // Shows the file-open dialog and returns the chosen file's full name, or
    // an empty string on Cancel. Tests put their own picker here.
    using FilePicker = std::function<QString(TFilenameEdit& field, const BrowseStart& start)>;
    FilePicker PickFile;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString dialogTitle_;
    QString filter_;
    QString lastFolder_;
};

// The file name that a field's text yields.
QString FileNameOfText(const QString& text);
// The first item of a text read the way a command line is split.
QString FirstCommandLineItem(const QString& text);
// Not empty and free of < > [ ] | and the double quote.
bool IsWellFormedFileName(const QString& name);
// Where a browse from a field with this file name starts.
BrowseStart BrowseStartFor(const QString& fileName, const QString& lastFolder);
// A picked name as it goes into the field: in double quotes when it holds a
// blank and does not already start with one.
QString QuotedIfBlank(const QString& pickedName);
// The file-open dialog of a browse from this field, set up and not yet shown:
// the field's title and filters, starting at start (the home folder when it
// names no folder), wide enough for its columns.
std::unique_ptr<QFileDialog> CreateFileOpenDialog(TFilenameEdit& field, const BrowseStart& start);
// A "|"-separated filter as Qt's name filters, "description (patterns)".
QStringList QtNameFilters(const QString& filter);

}  // namespace tarvel
