// A label as a static control: plain text without accelerators, sized to its
// text when it is auto-sized.

#include <algorithm>
#include <string>
#include <vector>

#include "native_control.h"
#include "screen_frame.h"

namespace tarvel {

namespace {

// A label's window with its caption, which the window shows at most once a
// frame (see SetCaption).
class LabelWindow final : public NativeControl {
public:
    LabelWindow(TControl& owner, HWND handle, bool autoSize) : NativeControl(owner, handle), autoSize(autoSize) {}
    ~LabelWindow() override;

    const bool autoSize;  // sized to its caption
    std::string caption;  // converted for the system only when it is shown
    bool captionPending = false;
    ULONGLONG captionShown = 0;  // GetTickCount64 when it was
};

LabelWindow& WindowOf(const TLabel& label) { return static_cast<LabelWindow&>(label.Native()); }

std::vector<LabelWindow*>& PendingCaptions()
{
    static std::vector<LabelWindow*> pending;
    return pending;
}

// Puts the caption on the screen, sized to its text when the label is
// auto-sized. A one-line text is measured on a device context of the
// program's own, and the label keeps its width while the text fits and the
// label is less than a third wider than needed, so it is not moved for
// every line.
void ShowCaption(LabelWindow& native)
{
    native.captionPending = false;
    native.captionShown = GetTickCount64();
    const std::wstring caption = Wide(native.caption);
    SetWindowTextW(native.Handle(), caption.c_str());
    if (!native.autoSize)
        return;
    const SIZE size = TextExtent(native.font, caption);
    const int height = std::max<int>(size.cy, TextHeight(native.font));
    RECT current;
    GetWindowRect(native.Handle(), &current);
    const int width = current.right - current.left;
    const bool fits = width >= size.cx && width - width / 4 <= size.cx && current.bottom - current.top == height;
    if (!fits)
        SetWindowPos(native.Handle(), nullptr, 0, 0, size.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A label that goes takes its waiting caption with it.
LabelWindow::~LabelWindow()
{
    if (!captionPending)
        return;
    auto& pending = PendingCaptions();
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
}

}  // namespace

TLabel::TLabel(TWinControl* parent, const std::string& caption, bool autoSize) : TControl(parent)
{
    const HWND window = CreateChild(parent, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    SetNative(std::make_unique<LabelWindow>(*this, window, autoSize));
    SetCaption(caption);
}

void ShowPendingCaptions()
{
    std::vector<LabelWindow*> pending;
    pending.swap(PendingCaptions());
    for (LabelWindow* native : pending)
        ShowCaption(*native);
}

// A progress label gets a new caption after every step of a run, and each
// change of a window's text costs a round trip to the system (a tenth of a
// millisecond and more under Wine): within a frame of the label's last
// change the caption waits, and pending-input processing shows it once the
// frame is over; boxes and the message loop show it before they wait. A
// waiting caption costs a copy of its bytes: the clock asked is the
// system's tick count, read from memory.
void TLabel::SetCaption(const std::string& caption)
{
    LabelWindow& native = WindowOf(*this);
    native.caption = caption;
    if (native.captionPending)
        return;
    if (GetTickCount64() - native.captionShown < static_cast<ULONGLONG>(kFrame.count()) &&
        IsWindowVisible(native.Handle())) {
        native.captionPending = true;
        PendingCaptions().push_back(&native);
        return;
    }
    ShowCaption(native);
}

std::string TLabel::Caption() const { return WindowOf(*this).caption; }

void TLabel::SetAlignment(TAlignment alignment)
{
    const HWND window = Native().Handle();
    LONG style = GetWindowLongW(window, GWL_STYLE) & ~(SS_LEFT | SS_CENTER | SS_RIGHT);
    style |= alignment == TAlignment::Center ? SS_CENTER : SS_LEFT;
    SetWindowLongW(window, GWL_STYLE, style);
    InvalidateRect(window, nullptr, TRUE);
}

// Labels stand on the button face already, the window's own colour.
void TLabel::SetButtonFaceBackground() { Native().buttonFace = true; }

}  // namespace tarvel
