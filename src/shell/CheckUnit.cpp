#include "CheckUnit.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "data/bytestrings.h"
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

// The window's size in design pixels, and its least: the fields whole, a few
// lines of the report and the buttons below it.
constexpr int kDesignWidth = 555;
constexpr int kDesignHeight = 597;
constexpr int kLeastHeight = 440;
// The top of the report's group, and the room the row below it takes.
constexpr int kReportTop = 272;
constexpr int kBottomRow = 55;

// A name's last part, as the progress label shows it.
std::string NameOnly(const std::string& fileName)
{
    const size_t separator = fileName.find_last_of(kPathSeparators);
    return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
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
    SetSizeable(kDesignWidth, kLeastHeight);

    CreateControls();
    OnResize = [this] { FormResize(); };
    PlaceOnWorkArea(kDesignWidth, kDesignHeight);
    FormResize();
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

// The fields and the report widen with the window; the report takes the
// height, and the row below it keeps to the bottom.
void TCheckForm::FormResize()
{
    const int width = std::max(ClientWidth(), kDesignWidth);
    const int height = std::max(ClientHeight(), kLeastHeight);
    const int groupWidth = width - 34;
    const int fieldWidth = groupWidth - 136;
    GroupBox1->SetBounds({8, 14, groupWidth, 250});
    const std::pair<TFilenameEdit*, int> fields[] = {
        {FilenameEdit1, 43}, {FilenameEdit2, 83}, {FilenameEdit3, 123}, {FilenameEdit4, 215}};
    for (const auto& [field, top] : fields)
        field->SetBounds({16, top, fieldWidth, 21});
    BitBtn1->SetBounds({groupWidth - 105, 41, 89, 25});

    const int reportHeight = height - kReportTop - kBottomRow;
    GroupBox2->SetBounds({8, kReportTop, groupWidth, reportHeight});
    Memo1->SetBounds({10, 20, groupWidth - 20, reportHeight - 30});

    const int bottom = height - kBottomRow;
    Label7->SetBounds({16, bottom + 7, 0, 0});
    Label8->SetBounds({32, bottom + 8, 0, 0});
    Label9->SetBounds({8, bottom + 36, 0, 0});
    BitBtn2->SetBounds({width - 127, bottom + 11, 75, 25});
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
    const PassHook passStarted = [this, &request, &passTitle, &lines](CheckPass pass) {
        passTitle = PassTitle(pass) + ": " + NameOnly(FilenameEdit1->FileName());
        lines = 0;
        // what a pass reads before the IMAGE file, which may take a while
        std::string first;
        if (pass == CheckPass::Backup)
            first = "читается " + NameOnly(FilenameEdit2->FileName());
        else if (pass == CheckPass::Table)
            first = "открывается " + NameOnly(FilenameEdit3->FileName());
        else if (pass == CheckPass::OutlineWithOld)
            first = "читается " + NameOnly(FromFileNameBytes(request.oldStruct.value_or(FindStructBeside(request.image))));
        if (first.empty())
            return;
        Label9->SetCaption(PassTitle(pass) + ": " + first + "…");
        Update();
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
