#include "CheckUnit.h"

#include <cstdint>
#include <string_view>

#include "formdesign.h"
#include "repairs/restore_table.h"
#include "report/check_report_ru.h"
#include "report/shown_texts.h"
#include "tarvel_version.h"
#include "textcodes.h"

namespace tarvel {

using namespace design;

namespace {

// Ends a check whose window has been closed: raised from the check's
// per-line hook, through the engine, to the click handler.
struct CheckStopped {};

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<std::string> OptionalName(const TFilenameEdit& field)
{
    const std::string name = field.FileName();
    if (name.empty())
        return std::nullopt;
    return FileNameBytes(name);
}

// What the progress label names while a pass reads the IMAGE file.
std::string PassTitle(CheckPass pass)
{
    const auto group = [](std::string_view caption) { return "Группа \"" + std::string(caption) + "\""; };
    switch (pass) {
    case CheckPass::Image: return "Image-файл";
    case CheckPass::Backup: return group(kRestoreBackupGroupCaption);
    case CheckPass::Table: return group(kRestoreTableGroupCaption);
    case CheckPass::Outline: return group(kRebuildStructGroupCaption);
    case CheckPass::OutlineWithOld: return group(kRebuildStructGroupCaption) + " со старым Struct-файлом";
    }
    return {};
}

}  // namespace

TCheckForm::TCheckForm()
{
    SetCaption(TARVEL_CHECK_NAME);
    SetWindowFont(TFont{8, false, TColor::WindowText});
    SetPlacement(265, 100, 555, 597);

    CreateControls();
    TForm::SetTabOrder({FilenameEdit1, BitBtn1, FilenameEdit2, FilenameEdit3, ComboBox1, FilenameEdit4, Memo1, BitBtn2});

    FilenameEdit1->OnChange = [this](TObject* sender) { FilenameEdit1Change(sender); };
    BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };
    BitBtn2->OnClick = [this](TObject* sender) { BitBtn2Click(sender); };
    OnActivate = [this] { FormActivate(); };

    FilenameEdit1->SetFocus();
}

TCheckForm::~TCheckForm() = default;

void TCheckForm::CreateControls()
{
    GroupBox1 = Group(this, "[ Что проверить ]", {8, 14, 521, 250});
    Label1 = Label(GroupBox1, kImageField.title, 17, 27, &kBlack);
    Label5 = RequiredMark(GroupBox1, 6, 46);
    FilenameEdit1 = Field(GroupBox1, kImageField, {16, 43, 385, 21});
    BitBtn1 = Button(GroupBox1, TBitBtnKind::bkOK, "Проверить", {416, 41, 89, 25}, true);
    Label2 = Label(GroupBox1, kBackupCaption, 17, 67, &kBlack);
    FilenameEdit2 = Field(GroupBox1, kBackupField, {16, 83, 385, 21});
    Label3 = Label(GroupBox1, kTableCaption, 17, 107, &kBlack);
    FilenameEdit3 = Field(GroupBox1, kTableField, {16, 123, 385, 21});
    Label4 = Label(GroupBox1, kAttributeCaption, 16, 147, &kBlack);
    ComboBox1 = FieldList(GroupBox1, {16, 175, 385, 21});
    Label6 = Label(GroupBox1, kOldStructCaption, 17, 199, &kBlack);
    FilenameEdit4 = Field(GroupBox1, kOldStructField, {16, 215, 385, 21});

    GroupBox2 = Group(this, "[ Какой ремонт нужен? ]", {8, 272, 521, 270});
    Memo1 = new TMemo(GroupBox2);
    Memo1->SetFont(kBlack);
    Memo1->SetBounds({10, 20, 501, 240});

    Label7 = RequiredMark(this, 16, 549);
    Label8 = Label(this, kRequiredLegend, 32, 550);
    Label9 = Label(this, "", 8, 578);
    Label9->Hide();
    BitBtn2 = Button(this, TBitBtnKind::bkAbort, kExitCaption, {428, 553, 75, 25}, false);
}

void TCheckForm::FormActivate() { ComboBox1->SetItemIndex(0); }

void TCheckForm::FilenameEdit1Change(TObject*)
{
    const std::string image = FilenameEdit1->FileName();
    if (image == filledFor_ || !IsExistingFile(image))
        return;
    filledFor_ = image;
    const std::string imageBytes = FileNameBytes(image);
    FillFromBeside(*FilenameEdit3, FromFileNameBytes(FindTableBeside(imageBytes)), filledTable_);
    FillFromBeside(*FilenameEdit4, FromFileNameBytes(FindStructBeside(imageBytes)), filledStruct_);
}

void TCheckForm::FillFromBeside(TFilenameEdit& field, const std::string& found, std::string& filled)
{
    const std::string text = Trimmed(field.Text());
    if (!text.empty() && text != filled)
        return;  // the user's own
    field.SetText(found);
    filled = found;
}

CheckRequest TCheckForm::Request() const
{
    CheckRequest request;
    request.image = FileNameBytes(FilenameEdit1->FileName());
    request.backup = OptionalName(*FilenameEdit2);
    request.table = OptionalName(*FilenameEdit3);
    if (request.table)
        request.attribute = ChosenAttributeName(EncodeWindows1251(ComboBox1->Text()));
    request.oldStruct = OptionalName(*FilenameEdit4);
    return request;
}

void TCheckForm::BitBtn1Click(TObject*)
{
    if (FilenameEdit1->FileName().empty()) {
        Memo1->SetText("Укажите текущий Image-файл: без него проверять нечего.\n");
        return;
    }
    BitBtn1->SetEnabled(false);
    Memo1->SetText("");
    Label9->SetCaption("");
    Label9->Show();
    Application->ProcessMessages();

    const CheckRequest request = Request();
    // each pass reads the IMAGE file anew: its lines are counted from the start
    std::string passTitle;
    int64_t lines = 0;
    const PassHook passStarted = [&passTitle, &lines](CheckPass pass) {
        passTitle = PassTitle(pass);
        lines = 0;
    };
    const LineHook lineRead = [this, &passTitle, &lines] {
        Label9->SetCaption(passTitle + " — прочитано строк: " + std::to_string(++lines));
        Application->ProcessMessages();
        if (Application->Terminated())
            throw CheckStopped{};
    };
    CheckReport report;
    try {
        report = RunCheck(request, lineRead, passStarted);
    } catch (const CheckStopped&) {
        return;  // the window is closing: nothing more to show
    }
    // the verdict, at the end, is what the user looks for first
    Memo1->SetText(CheckReportRussian(request, report, FromFileNameBytes));
    Memo1->ScrollToEnd();
    Label9->Hide();
    BitBtn1->SetEnabled(true);
}

void TCheckForm::BitBtn2Click(TObject*) { Close(); }

}  // namespace tarvel
