#pragma once
// Shared by the window tests of both backends: the application a test runs
// in, a recorder of the modal boxes, the backend's driver (showing a window,
// typing keys, queuing input as if it arrived during a run) and files named
// as the window names them (UTF-8), over the helpers of temp_files.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework.h"
#include "temp_files.h"

namespace tarvel::testing {

// --- the backend's driver (qt/window_driver.cpp, win32/window_driver.cpp) ---

enum class Key { Enter, KeypadEnter, Space, Escape, Tab, Down, A, C };
enum Modifiers { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Shows the form and returns once it is the program's active window.
void ShowAndActivate(TForm& form);
// Makes the form the active window again (back from a box).
void Reactivate(TForm& form);
// Types a key into the control that has the focus, or into the form when
// none has; the key is handled before this returns.
void Type(TForm& form, Key key, int modifiers = kNoModifier);
// Queues a key for the control, to be handled by whichever loop runs next.
void PostKey(TWinControl& target, Key key);
// Queues an action to run from the message loop, as a click arriving later.
void Later(std::function<void()> action);
// Shows a form that is not the main window (a control's own parent).
void ShowPlain(TForm& form);

// The desktop's theme while one lives: a dark one (Qt: the Fusion style with
// its dark palette; Windows: the High Contrast Black colours) in place of the
// system's light one, which comes back when it goes.
class DarkDesktopTheme {
public:
    DarkDesktopTheme();
    ~DarkDesktopTheme();
    DarkDesktopTheme(const DarkDesktopTheme&) = delete;
    DarkDesktopTheme& operator=(const DarkDesktopTheme&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
// The text on the system's clipboard, lines ended by "\n".
std::string ClipboardText();
// The text a label's control shows on the screen now (the framework's
// Caption() is the latest one given).
std::string ShownCaption(const TLabel& label);

// --- boxes ---

struct RecordedBox {
    BoxKind kind;
    std::string title;
    std::string text;
    bool stopIcon;
    int buttons;
    bool terminatedWhenShown;
    bool forced = false;  // the recorder had to close it
};

// An exception report's message, the system's text as it always was, and the
// explanation below it after a blank line.
inline std::string MessageOf(const RecordedBox& box) { return box.text.substr(0, box.text.find("\n\n")); }
inline std::string ExplanationOf(const RecordedBox& box)
{
    const size_t blank = box.text.find("\n\n");
    return blank == std::string::npos ? std::string() : box.text.substr(blank + 2);
}

// Records every box; closes it at once, or, for boxes that must close by
// themselves, only after a long wait, marking it as forced.
class BoxRecorder {
public:
    enum class Closing { ByRecorder, ByItself };

    explicit BoxRecorder(Closing closing = Closing::ByRecorder)
    {
        SetModalBoxObserver([this, closing](const ModalBoxInfo& box) {
            const size_t index = boxes.size();
            boxes.push_back({box.kind, box.title, box.text, box.stopIcon, box.buttons,
                             Application && Application->Terminated()});
            ModalBoxClosing answer;
            answer.yes = answerYes;
            if (closing == Closing::ByItself) {
                answer.afterMilliseconds = 3000;
                answer.forced = [this, index] { boxes[index].forced = true; };
            }
            return answer;
        });
    }
    ~BoxRecorder() { SetModalBoxObserver(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<RecordedBox> boxes;
    bool answerYes = false;  // how questions are answered
};

// The application of a window test, made afresh for each test; the windows
// it owns go with it. A test that shows boxes makes its own BoxRecorder
// unless the shell records them: a box nobody watches waits for a user that
// never comes, so the test hangs rather than passes.
enum class BoxRecording { On, Off };

class Shell {
public:
    explicit Shell(const std::string& programPath, BoxRecording recording = BoxRecording::On)
        : application_(programPath)
    {
        if (recording == BoxRecording::On)
            recorder_.emplace();
    }

    template <class Form>
    void CreateForm(Form*& form)
    {
        application_.CreateForm(form);
    }
    std::vector<RecordedBox>& Boxes() { return recorder_.value().boxes; }
    void AnswerQuestions(bool yes) { recorder_.value().answerYes = yes; }

private:
    TApplication application_;
    std::optional<BoxRecorder> recorder_;  // declared last: stops watching before the application goes
};

// --- files, named in UTF-8 as the window names them ---

// A temporary folder whose names are in the system's separators, as the
// window shows them.
class WindowTempDir {
public:
    std::string operator/(const std::string& name) const
    {
        return Utf8Name((dir_.Path() / FileSystemPath(name)).make_preferred());
    }
    std::string Path() const { return Utf8Name(dir_.Path()); }

private:
    TempDir dir_;
};

// Writes the file and checks that it holds the bytes.
inline void Write(const std::string& path, const std::string& bytes)
{
    WriteBytes(path, bytes);
    std::error_code error;
    ASSERT_EQ(std::filesystem::file_size(SystemPath(path), error), bytes.size()) << path;
}

// A file that cannot be read shows as "<missing>", so that a missing output
// never passes for an empty one.
inline std::string Read(const std::string& path)
{
    std::error_code error;
    std::ifstream in(SystemPath(path), std::ios::binary);
    if (!std::filesystem::is_regular_file(SystemPath(path), error) || !in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(SystemPath(path), error);
}

}  // namespace tarvel::testing
