// The parts of the window framework that are the same on every backend: the
// ownership of controls, the default button, the application title, the
// dispatch point and the box observer.

#include "framework.h"

#include <new>

#include "data/bytestrings.h"
#include "data/errors.h"
#include "native.h"
#include "native_control.h"
#include "report/failure_explanation.h"

namespace tarvel {

TApplication* Application = nullptr;

TControl::TControl(TWinControl* parent) : parent_(parent)
{
    if (parent)
        parent->controls_.emplace_back(this);
}

TForm* TControl::Form()
{
    TControl* control = this;
    while (control->parent_)
        control = control->parent_;
    return dynamic_cast<TForm*>(control);
}

int TControl::Scaled(int design)
{
    const TForm* form = Form();
    const double scale = form ? form->ScaleFactor() : 1.0;
    const double pixels = design * scale;
    return static_cast<int>(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}

TWinControl::~TWinControl()
{
    // children go first, in reverse order of creation, while the parent still stands
    while (!controls_.empty())
        controls_.pop_back();
}

void TForm::SetTabOrder(const std::vector<TWinControl*>& order)
{
    tabOrder_ = order;
    NativeApplyTabOrder(*this);
}

namespace {

TBitBtn* FirstDefaultButton(const TWinControl& parent)
{
    for (const auto& control : parent.Controls()) {
        if (!control->Visible() || !control->Enabled())
            continue;
        if (auto* button = dynamic_cast<TBitBtn*>(control.get())) {
            if (button->IsDefault())
                return button;
        } else if (auto* container = dynamic_cast<TWinControl*>(control.get())) {
            if (TBitBtn* found = FirstDefaultButton(*container))
                return found;
        }
    }
    return nullptr;
}

}  // namespace

TBitBtn* TForm::DefaultButton() { return FirstDefaultButton(*this); }

TBitBtn* TForm::DefaultButtonFor(TWinControl* focused)
{
    for (TWinControl* control = focused; control && control != this; control = control->Parent()) {
        if (auto* group = dynamic_cast<TGroupBox*>(control))
            return group->Visible() && group->Enabled() ? FirstDefaultButton(*group) : nullptr;
    }
    return DefaultButton();
}

void TForm::Activated()
{
    if (activated_)
        return;
    activated_ = true;
    if (OnActivate && Application)
        Application->Dispatch(OnActivate);
}

void TForm::Resized()
{
    if (OnResize && Application)
        Application->Dispatch(OnResize);
}

void TBitBtn::Click()
{
    if (OnClick && Application)
        Application->Dispatch([this] { OnClick(this); }, this);
}

void TFilenameEdit::Changed()
{
    if (OnChange && Application)
        Application->Dispatch([this] { OnChange(this); });
}

std::string ApplicationTitleFromPath(const std::string& executablePath)
{
    const size_t separator = executablePath.find_last_of(kPathSeparators);
    std::string name = separator == std::string::npos ? executablePath : executablePath.substr(separator + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.resize(dot);
    if (name.empty())
        return name;
    // the first character, whole even when it takes several bytes, stays as it is
    size_t first = 1;
    while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80)
        ++first;
    return name.substr(0, first) + LowerCase(name.substr(first));
}

void TApplication::QuitRequestTaken() { terminated_ = true; }

namespace {

// The report of an error that the event of sender raised, explained by its window.
void ReportFailure(const std::exception& error, const std::string& message, TControl* sender)
{
    TForm* form = sender ? sender->Form() : (Application ? Application->MainForm() : nullptr);
    std::string explanation;
    if (form && form->ExplainFailure) {
        explanation = form->ExplainFailure(sender, error);
    } else {
        FailureContext context;
        if (const auto* own = dynamic_cast<const Exception*>(&error))
            context.fileConcerned = FromFileNameBytes(own->FileConcerned());
        explanation = FailureExplanation(KeyOf(error), context);
    }
    ShowExceptionReport(message, explanation);
}

}  // namespace

void TApplication::Dispatch(const std::function<void()>& handler) noexcept { Dispatch(handler, nullptr); }

void TApplication::Dispatch(const std::function<void()>& handler, TControl* sender) noexcept
{
    try {
        try {
            handler();
        } catch (const Exception& error) {
            ReportFailure(error, error.Message(), sender);
        } catch (const std::bad_alloc& error) {
            ReportFailure(error, "Out of memory", sender);
        } catch (const std::exception& error) {
            ReportFailure(error, error.what(), sender);
        } catch (...) {
            ShowExceptionReport("Unknown error", FailureExplanation({ErrorClass::Other, 0, "Unknown error"}, {}));
        }
    } catch (...) {
        // the report itself failed (out of memory): nothing more can be shown
    }
}

std::string ExceptionReportWithExplanation(const std::string& message, const std::string& explanation)
{
    std::string text = FromFileNameBytes(ExceptionReportText(message));
    if (!explanation.empty()) text += "\n\n" + explanation;
    return text;
}

namespace {

ModalBoxObserver& Observer()
{
    static ModalBoxObserver observer;
    return observer;
}

}  // namespace

void SetModalBoxObserver(ModalBoxObserver observer) { Observer() = std::move(observer); }

namespace {

WorkAreaSource& WorkAreaOverride()
{
    static WorkAreaSource source;
    return source;
}

}  // namespace

TRect WorkArea() { return WorkAreaOverride() ? WorkAreaOverride()() : NativeWorkArea(); }
void SetWorkAreaSource(WorkAreaSource source) { WorkAreaOverride() = std::move(source); }
const ModalBoxObserver& CurrentModalBoxObserver() { return Observer(); }

}  // namespace tarvel
