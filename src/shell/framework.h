#pragma once
// The window framework as the main window sees it: the application object,
// the form and its controls, the modal boxes and the file-open dialog. This
// header names no toolkit; each backend (qt/ on Linux, win32/ on Windows)
// implements it over its system's own controls. Text is UTF-8 throughout;
// sizes and positions are design pixels (96 dpi, a window font whose text is
// 13 pixels high), scaled by the form to its actual font.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvel {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// A handler bound to an event; the sender is the control that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

enum class TColor { WindowText, Black, Blue, Red };

// "MS Sans Serif" where the system has it, else the system's sans font.
struct TFont {
    int Points = 8;
    bool Bold = false;
    TColor Color = TColor::WindowText;
};

// Each backend's own half of a control: the native widget or window.
class NativeControl;
class TWinControl;
class TForm;

class TControl : public TObject {
public:
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    // The form the control stands on (itself for a form); null for a control
    // made without a parent.
    TForm* Form();

    // Place and size in design pixels relative to the parent, scaled; a zero
    // size keeps the control's own (an auto-sized label's).
    void SetBounds(const TRect& design);
    void SetFont(const TFont& font);
    void SetEnabled(bool enabled);
    bool Enabled() const;
    // The control's own visibility, whatever its parent's.
    void SetVisible(bool visible);
    bool Visible() const;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    NativeControl& Native() const { return *native_; }

    // Where the control stands in its form's client area, in the form's
    // pixels; for a form, its client area.
    TRect BoundsInForm() const;

protected:
    // Registers the control with its parent, which owns it from then on.
    explicit TControl(TWinControl* parent);
    void SetNative(std::unique_ptr<NativeControl> native);
    // Design pixels to the form's pixels.
    int Scaled(int design);

private:
    TWinControl* parent_;
    std::unique_ptr<NativeControl> native_;
};

// A control that can hold others and, unless it is a group box, take the focus.
class TWinControl : public TControl {
public:
    ~TWinControl() override;

    void SetFocus();
    bool Focused() const;

    // The children in the order of their creation.
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }

protected:
    using TControl::TControl;

private:
    friend class TControl;
    std::vector<std::unique_ptr<TControl>> controls_;
};

enum class TAlignment { LeftJustify, Center };

// A text label. An auto-sized label takes the size of its text whenever the
// text changes; texts are plain, never markup, and "&" is no accelerator.
class TLabel : public TControl {
public:
    TLabel(TWinControl* parent, const std::string& caption, bool autoSize);

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetAlignment(TAlignment alignment);
    // Paints its background in the system's button-face colour.
    void SetButtonFaceBackground();
};

// A group box: an etched frame with the caption on its top line.
class TGroupBox : public TWinControl {
public:
    TGroupBox(TWinControl* parent, const std::string& caption);
};

// A bkOK button shows a green tick (grey while disabled) and is one of the
// window's default buttons; a bkAbort button shows a red cross; a bkCustom
// button shows its caption only. Picture and caption stand side by side,
// centred.
enum class TBitBtnKind { bkOK, bkAbort, bkCustom };

class TBitBtn : public TWinControl {
public:
    TBitBtn(TWinControl* parent, TBitBtnKind kind, const std::string& caption);

    TBitBtnKind Kind() const { return kind_; }
    bool IsDefault() const { return kind_ == TBitBtnKind::bkOK; }
    std::string Caption() const;
    // Runs OnClick through the application's dispatch point.
    void Click();

    TNotifyEvent OnClick;

private:
    TBitBtnKind kind_;
};

// A drop-down list: the user picks an item and cannot type; the list opens
// below the field with `dropDownCount` rows of `itemHeight` design pixels.
class TComboBox : public TWinControl {
public:
    TComboBox(TWinControl* parent, int dropDownCount, int itemHeight);

    void AddItems(const std::vector<std::string>& items);
    int Count() const;
    std::string Item(int index) const;
    // -1: no item selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The text of the selected item.
    std::string Text() const;
};

// Where the file-open dialog starts and what its file-name box holds.
struct BrowseStart {
    std::string folder;      // empty: the system's default folder
    std::string presetName;  // empty: the box starts empty
};

// The file-name field: a one-line text field with a browse button at its
// right end (also Alt+Down) that opens the file-open dialog. Its file name is
// computed afresh from the text at every read.
class TFilenameEdit : public TWinControl {
public:
    // filter: pairs of description and pattern, all separated by "|".
    TFilenameEdit(TWinControl* parent, const std::string& dialogTitle, const std::string& filter);

    std::string Text() const;
    void SetText(const std::string& text);
    // The text when it names an existing file, else the text's first item read
    // like a command line; empty for an empty or blank text.
    std::string FileName() const;

    // The browse button: shows the dialog and takes the chosen name.
    void Browse();

    const std::string& DialogTitle() const { return dialogTitle_; }
    const std::string& Filter() const { return filter_; }
    // The folder of the file last picked through this field.
    const std::string& LastFolder() const { return lastFolder_; }

    // Shows the file-open dialog and returns the chosen file's full name, or
    // an empty string on Cancel. Tests put their own picker here.
    using FilePicker = std::function<std::string(TFilenameEdit& field, const BrowseStart& start)>;
    FilePicker PickFile;

    // Runs, through the dispatch point, whenever the text changes: typed,
    // picked through the browse button or set.
    TNotifyEvent OnChange;
    // The backend's report of a change of the text; raises OnChange.
    void Changed();

private:
    std::string dialogTitle_;
    std::string filter_;
    std::string lastFolder_;
};

// A multi-line text the user can read, scroll, select and copy but not
// change: long lines wrap at the view's width, a vertical scroll bar appears
// when the text is taller than the view, and a tab reaches the next multiple
// of four average characters.
class TMemo : public TWinControl {
public:
    explicit TMemo(TWinControl* parent);

    // Lines end in "\n"; the view shows the text from its top.
    void SetText(const std::string& text);
    std::string Text() const;
    // Scrolls the text's last line into view.
    void ScrollToEnd();
    // The part of the text the user has selected (Ctrl+A selects all of it).
    std::string SelectedText() const;
};

// A window of the program, with a dialog frame: a caption with a close box
// only, not resizable. Enter presses the focused button, or else the default
// button of the focused control's group (DefaultButtonFor); Esc does nothing; a control that
// is disabled while it has the focus hands the focus to the window itself.
// Closing the main window posts the quit request and leaves it on screen.
class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // The window's font; the form scales every design size by the ratio of
    // its text height to 13 pixels.
    void SetWindowFont(const TFont& font);
    double ScaleFactor() const { return scale_; }
    // The screen position of the window's corner and its client size, in
    // design pixels (the size scaled).
    void SetPlacement(int left, int top, int clientWidth, int clientHeight);
    // A window the user can resize and maximise, its client area no smaller
    // than this, in design pixels. Call before PlaceOnWorkArea.
    void SetSizeable(int minClientWidth, int minClientHeight);
    bool Sizeable() const { return sizeable_; }
    int MinClientWidth() const { return minClientWidth_; }
    int MinClientHeight() const { return minClientHeight_; }
    // Gives the client area this size in design pixels, less where the work
    // area is smaller, and centres the window, frame and all, on the work area.
    void PlaceOnWorkArea(int clientWidth, int clientHeight);
    // The client area's size in design pixels.
    int ClientWidth() const;
    int ClientHeight() const;
    // The window with its frame, in screen pixels.
    TRect FrameBounds() const;
    // Paints now what waits to be painted, a label's new caption included:
    // for a step that will not process pending input for a while.
    void Update();
    // Tab and Shift+Tab go through these controls in this order.
    void SetTabOrder(const std::vector<TWinControl*>& order);
    const std::vector<TWinControl*>& TabOrder() const { return tabOrder_; }
    // The focused control, or the form itself, or null when the focus is
    // elsewhere.
    TWinControl* ActiveControl();

    // Shows the window; the first showing raises OnActivate.
    void ShowForm();
    // Closes as the close box does.
    void Close();

    // The first enabled, visible default button in creation order.
    TBitBtn* DefaultButton();
    // The button Enter presses while this control has the focus: within a
    // group box, that group's first enabled default button or none (another
    // group's repair is never started from it); elsewhere DefaultButton().
    TBitBtn* DefaultButtonFor(TWinControl* focused);

    // The lines under an error's message in the exception report, for an
    // error that the event of sender (a control of this window, or null)
    // raised; none set: the explanation of the error alone.
    std::function<std::string(TObject* sender, const std::exception& error)> ExplainFailure;

    // Runs, through the dispatch point, when the window first becomes the
    // program's focused window: with one window and only modal boxes, only
    // at its first showing.
    std::function<void()> OnActivate;
    // The backend's report of the first showing; raises OnActivate once.
    void Activated();

    // Runs, through the dispatch point, whenever the client area changes size.
    std::function<void()> OnResize;
    // The backend's report of a new client size; raises OnResize.
    void Resized();

private:
    double scale_ = 1.0;
    bool sizeable_ = false;
    int minClientWidth_ = 0;
    int minClientHeight_ = 0;
    bool activated_ = false;
    std::vector<TWinControl*> tabOrder_;
};

// The work area windows open in: the primary screen's, less the taskbar, in
// screen pixels. Tests put their own source here; an empty one removes it.
TRect WorkArea();
using WorkAreaSource = std::function<TRect()>;
void SetWorkAreaSource(WorkAreaSource source);

// The colours a control's text is shown in now, as 0xRRGGBB: the text's and
// its background's (a field's: its text box's). Every text keeps a contrast
// of kReadableContrast (readable_colour.h) against its background, under a
// light, a dark or a high-contrast theme of the desktop.
struct ShownColours {
    uint32_t text = 0;
    uint32_t background = 0;
};
ShownColours TextColoursOf(const TControl& control);

// The title the program goes by: the executable's name after its last path
// separator, cut at its first ".", with every letter after the first in lower
// case ("REPAIR" gives "Repair", "fix.data" gives "fix").
std::string ApplicationTitleFromPath(const std::string& executablePath);

// The picture a program shows on the taskbar and in the desktop's window
// switcher: the repairs' computer with a lightning bolt, or the check's
// computer under a magnifying glass.
enum class ProgramPicture { Repair, Check };

class TApplication : public TObject {
public:
    // Becomes the global Application. The toolkit must be set up first
    // (see Toolkit). On Windows the picture is the executable's first icon,
    // which each program's resources give it.
    explicit TApplication(const std::string& executablePath, ProgramPicture picture = ProgramPicture::Repair);
    ~TApplication() override;

    const std::string& Title() const { return title_; }

    // Creates a window owned by the application; the first one is the main window.
    template <class Form>
    void CreateForm(Form*& form)
    {
        auto created = std::make_unique<Form>();
        form = created.get();
        forms_.push_back(std::move(created));
    }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Dispatches every waiting message and returns when none is left; never
    // waits. A quit request met here marks the application as told to end.
    void ProcessMessages();
    // Posts the quit request.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Marks the application as told to end; the loop that took the quit request calls it.
    void QuitRequestTaken();

    // Shows the main window and dispatches messages until told to end.
    void Run();

    // Runs a handler; an error it raises ends it and is shown in the exception
    // report, explained by the window of the control that raised the event
    // (the main window's when none is given).
    void Dispatch(const std::function<void()>& handler) noexcept;
    void Dispatch(const std::function<void()>& handler, TControl* sender) noexcept;

    // The backend's application state.
    struct Native;
    Native& Backend() { return *native_; }

private:
    std::string title_;
    bool terminated_ = false;
    std::unique_ptr<Native> native_;
    std::vector<std::unique_ptr<TForm>> forms_;
};

// The one application object while it exists.
extern TApplication* Application;

// The toolkit's start-up and end, for the program block: made before the
// application object, gone after it.
class Toolkit {
public:
    Toolkit(int& argc, char** argv);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // The executable's full path as the system reports it.
    static std::string ExecutablePath();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The two modal boxes of the program, both with the application title as
// their caption and a single OK button.
enum class BoxKind { Message, ExceptionReport, Question };

struct ModalBoxInfo {
    BoxKind kind;
    std::string title;
    std::string text;
    bool stopIcon;
    int buttons;
};

// What an observer wants done with a box: closed by the framework after this
// many milliseconds if it is still open (0: as soon as its loop runs), and
// told when that had to happen.
struct ModalBoxClosing {
    int afterMilliseconds = 0;
    std::function<void()> forced;
    bool yes = false;  // a question's answer
};

// Called with every box just before it goes modal; tests watch and close the
// boxes through it. An empty observer removes the previous one.
using ModalBoxObserver = std::function<ModalBoxClosing(const ModalBoxInfo& box)>;
void SetModalBoxObserver(ModalBoxObserver observer);
const ModalBoxObserver& CurrentModalBoxObserver();

// Shows the text with a single OK button and returns when the box is closed.
// Once the application has been told to end, the box closes by itself.
void ShowMessage(const std::string& text);

// Asks with Yes and No buttons and a question mark, and tells whether the
// answer was Yes; Enter gives the default answer.
bool ShowQuestion(const std::string& text, bool defaultYes);

// Opens the system's file manager on the folder of these files, which lie
// in one folder: Explorer with the files selected, on Linux the desktop's
// file manager in their folder. No name is ever read as a command.
void ShowInFileManager(const std::vector<std::string>& fileNames);

// The exception report: the error's message (ExceptionReportText), the stop
// icon and OK. The message is in the system's 8-bit file-name encoding, as
// the core's errors carry names. The explanation (UTF-8), when there is
// one, stands below the message after a blank line.
void ShowExceptionReport(const std::string& message);
void ShowExceptionReport(const std::string& message, const std::string& explanation);
// The report's text: the message as above, then the explanation.
std::string ExceptionReportWithExplanation(const std::string& message, const std::string& explanation);

// Names as the core takes them (the system's 8-bit file-name bytes) and back.
std::string FileNameBytes(const std::string& fileName);
std::string FromFileNameBytes(const std::string& bytes);
// Whether a name is an existing file (a folder does not count), and the
// absolute folder of a file name, in the system's separators: asked of the
// core's file-system seam, so that the window takes every name the repairs take.
bool IsExistingFile(const std::string& fileName);
std::string AbsoluteFolderOf(const std::string& fileName);
bool IsExistingFolder(const std::string& folder);
// Every letter in lower case.
std::string LowerCase(const std::string& text);

}  // namespace tarvel
