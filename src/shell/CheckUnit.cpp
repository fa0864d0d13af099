#include "CheckUnit.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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

// Ends a check or a repair whose window has been closed: raised from the
// per-line hook, through the engine, to the click handler. A repair's
// engine then leaves its result's name as it was.
struct RunStopped {};

// Processes pending input after a line, and stops the run once the window
// is closing.
void LineDone()
{
    Application->ProcessMessages();
    if (Application->Terminated())
        throw RunStopped{};
}

// The buttons a run disables, enabled again however it ends.
class ButtonsDisabled {
public:
    explicit ButtonsDisabled(std::vector<TBitBtn*> buttons) : buttons_(std::move(buttons))
    {
        for (TBitBtn* button : buttons_)
            button->SetEnabled(false);
    }
    ~ButtonsDisabled()
    {
        for (TBitBtn* button : buttons_)
            button->SetEnabled(true);
    }
    ButtonsDisabled(const ButtonsDisabled&) = delete;
    ButtonsDisabled& operator=(const ButtonsDisabled&) = delete;

private:
    std::vector<TBitBtn*> buttons_;
};

bool SameRequest(const CheckRequest& a, const CheckRequest& b)
{
    return a.image == b.image && a.backup == b.backup && a.table == b.table &&
           (!a.table || a.attribute == b.attribute) && a.oldStruct == b.oldStruct;
}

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
constexpr int kLeastHeight = 460;
// The rows under the report: the backup offered, and the buttons.
constexpr int kRowHeight = 31;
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
    TForm::SetTabOrder({FilenameEdit1, BitBtn1, FilenameEdit2, FilenameEdit3, ComboBox1, FilenameEdit4, Memo1, BitBtn5,
                        BitBtn3, BitBtn4, BitBtn2});

    FilenameEdit1->OnChange = [this](TObject* sender) { FilenameEdit1Change(sender); };
    BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };
    BitBtn2->OnClick = [this](TObject* sender) { BitBtn2Click(sender); };
    BitBtn3->OnClick = [this](TObject* sender) { BitBtn3Click(sender); };
    BitBtn4->OnClick = [this](TObject* sender) { BitBtn4Click(sender); };
    BitBtn5->OnClick = [this](TObject* sender) { BitBtn5Click(sender); };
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
    // below the report, on the window: the backup offered, and the buttons
    Label10 = Label(this, "", 16, 0, &kBlack);
    Label10->Hide();
    BitBtn5 = Button(this, TBitBtnKind::bkCustom, "Взять", {0, 0, 75, 25}, false);
    BitBtn5->Hide();
    BitBtn3 = Button(this, TBitBtnKind::bkOK, "Исправить", {0, 0, 95, 25}, false);
    BitBtn3->SetEnabled(false);
    BitBtn4 = Button(this, TBitBtnKind::bkCustom, "Показать в папке", {0, 0, 120, 25}, false);
    BitBtn4->SetEnabled(false);

    Label7 = RequiredMark(this, 16, 549);
    Label8 = Label(this, kRequiredLegend, 32, 550);
    Label9 = Label(this, "", 8, 578);
    Label9->Hide();
    BitBtn2 = Button(this, TBitBtnKind::bkAbort, kExitCaption, {428, 553, 75, 25}, false);
    OtherTable = std::make_unique<TTable>("OtherTable");
}

// The fields and the report widen with the window; the report takes the
// height, and the rows below it keep to the bottom.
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

    // the rows under the report: the backup offered, when there is one, and the buttons
    const bool offered = BitBtn5->Visible();
    const int rows = kRowHeight * (offered ? 2 : 1);
    const int reportHeight = height - kReportTop - kBottomRow - rows;
    GroupBox2->SetBounds({8, kReportTop, groupWidth, reportHeight});
    Memo1->SetBounds({10, 20, groupWidth - 20, reportHeight - 30});
    const int right = 8 + groupWidth;
    int rowTop = kReportTop + reportHeight + 4;
    if (offered) {
        Label10->SetBounds({16, rowTop + 6, 0, 0});
        BitBtn5->SetBounds({right - 75, rowTop, 75, 25});
        rowTop += kRowHeight;
    }
    BitBtn4->SetBounds({right - 120, rowTop, 120, 25});
    BitBtn3->SetBounds({right - 120 - 8 - 95, rowTop, 95, 25});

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
    checked_.reset();
    ShowReport();
    const ButtonsDisabled during({BitBtn1});
    Memo1->SetText("");
    Label9->SetCaption("");
    Label9->Show();
    Application->ProcessMessages();

    const CheckRequest request = Request();
    // each pass reads the IMAGE file anew: its lines are counted from the start
    std::string linePrefix;  // the caption before the count, built once a pass
    int64_t lines = 0;
    const PassHook passStarted = [this, &request, &linePrefix, &lines](CheckPass pass) {
        linePrefix = PassTitle(pass) + ": " + NameOnly(FilenameEdit1->FileName()) + " — прочитано строк: ";
        lines = 0;
        // what a pass reads before the IMAGE file, which may take a while
        std::string first;
        if (pass == CheckPass::Backup)
            first = request.backup ? "читается " + NameOnly(FilenameEdit2->FileName()) : "проверяется копия рядом";
        else if (pass == CheckPass::Table)
            first = "открывается " + NameOnly(FilenameEdit3->FileName());
        else if (pass == CheckPass::OutlineWithOld)
            first = "читается " + NameOnly(FromFileNameBytes(request.oldStruct.value_or(FindStructBeside(request.image))));
        if (first.empty())
            return;
        Label9->SetCaption(PassTitle(pass) + ": " + first + "…");
        Update();
    };
    const LineHook lineRead = [this, &linePrefix, &lines] {
        Label9->SetCaption(linePrefix + std::to_string(++lines));
        LineDone();
    };
    try {
        report_ = RunCheck(request, lineRead, passStarted);
    } catch (const RunStopped&) {
        return;  // the window is closing: nothing more to show
    }
    checked_ = request;
    Label9->Hide();
    ShowReport();
}

void TCheckForm::ShowReport()
{
    written_.clear();
    BitBtn4->SetEnabled(false);
    const bool checked = checked_.has_value();
    const CheckPlan& plan = report_.plan;
    BitBtn3->SetEnabled(checked && plan.AnyStep());
    const bool offered = checked && plan.offeredBackup.has_value();
    if (offered) {
        Label10->SetCaption("Рядом лежит " + NameOnly(FromFileNameBytes(*plan.offeredBackup)) + ": с ним группа -1 вернёт " +
                            std::to_string(plan.offeredUnosGivenBack) + " UNO.");
    }
    Label10->SetVisible(offered);
    BitBtn5->SetVisible(offered);
    FormResize();
    if (!checked)
        return;
    // the plan, at the end, is what the user looks for first
    Memo1->SetText(CheckReportRussian(*checked_, report_, FromFileNameBytes));
    Memo1->ScrollToEnd();
}

// [Взять]: the backup offered goes into its field, and the plan is the one a
// check with it given makes, without checking again.
void TCheckForm::BitBtn5Click(TObject*)
{
    if (!checked_ || !report_.plan.offeredBackup)
        return;
    FilenameEdit2->SetText(FromFileNameBytes(*report_.plan.offeredBackup));
    TakeBackupBeside(*checked_, report_);
    if (!SameRequest(*checked_, Request())) {
        checked_.reset();  // the field does not name it as the check did
        Memo1->SetText("Поля изменились после проверки: нажмите «Проверить».\n");
    }
    ShowReport();
    BitBtn3->SetFocus();
}

std::vector<std::string> TCheckForm::FilesToWrite() const
{
    std::vector<std::string> files;
    const CheckPlan& plan = report_.plan;
    if (plan.imageRepair)
        files.push_back(FromFileNameBytes(ImageOutputName(FileNameBytes(FilenameEdit1->FileName()))));
    if (plan.rebuildStruct)
        files.push_back(FromFileNameBytes(StructOutputName(FileNameBytes(FilenameEdit1->FileName()))));
    return files;
}

// One question before anything is written: each file, and which of them
// take the place of a file already there.
bool TCheckForm::AskToWrite(const std::vector<std::string>& files)
{
    std::string text = "Будут записаны файлы:\n";
    bool replaces = false;
    for (const std::string& file : files) {
        const bool there = IsExistingFile(file);
        replaces = replaces || there;
        text += "\n" + file + (there ? "\n    (заменит файл, который уже есть)" : "");
    }
    text += "\n\nВходные файлы не меняются. Записать?";
    return ShowQuestion(text, !replaces);
}

void TCheckForm::BitBtn3Click(TObject*)
{
    if (!checked_ || !report_.plan.AnyStep())
        return;
    if (!SameRequest(*checked_, Request())) {
        checked_.reset();
        ShowReport();
        Memo1->SetText("Поля изменились после проверки: нажмите «Проверить», чтобы план был для них.\n");
        return;
    }
    const std::vector<std::string> files = FilesToWrite();
    if (!AskToWrite(files))
        return;
    const ButtonsDisabled during({BitBtn1, BitBtn3, BitBtn5});
    BitBtn4->SetEnabled(false);
    written_.clear();
    Label9->SetCaption("");
    Label9->Show();
    Application->ProcessMessages();
    try {
        if (report_.plan.imageRepair) {
            RepairImage(*report_.plan.imageRepair);
            written_.push_back(files.front());
        }
        if (report_.plan.rebuildStruct) {
            RebuildStructFile();
            written_.push_back(files.back());
        }
    } catch (const RunStopped&) {
        return;  // the window is closing; the step under way wrote nothing
    }
    Label9->Hide();
    BitBtn4->SetEnabled(!written_.empty());
}

// The IMAGE repair of the plan, as the main window's group runs it.
void TCheckForm::RepairImage(const ImageStep& step)
{
    const std::string image = FileNameBytes(FilenameEdit1->FileName());
    const std::string title = PassTitle(step.repair == Repair::RestoreBackup ? CheckPass::Backup : CheckPass::Table);
    const std::string linePrefix = title + ": " + NameOnly(FilenameEdit1->FileName()) + " — записано строк: ";
    int64_t lines = 0;
    const auto lineWritten = [this, &linePrefix, &lines] {
        Label9->SetCaption(linePrefix + std::to_string(++lines));
        LineDone();
    };
    if (step.repair == Repair::RestoreBackup) {
        Label9->SetCaption(title + ": читается " + NameOnly(FilenameEdit2->FileName()) + "…");
        Update();
        RunRestoreFromBackup(image, FileNameBytes(FilenameEdit2->FileName()), lineWritten);
    } else {
        Label9->SetCaption(title + ": открывается " + NameOnly(FilenameEdit3->FileName()) + "…");
        Update();
        OtherTable->SetTableName(FileNameBytes(FilenameEdit3->FileName()));
        OtherTable->Open();
        if (!OtherTable->Active())
            return;
        TableRunHooks hooks;
        hooks.lineFixed = [](int) {};
        hooks.lineWritten = [&lineWritten](const std::string&) { lineWritten(); };
        try {
            RunRestoreFromTable(*OtherTable, image, ChosenAttributeName(EncodeWindows1251(ComboBox1->Text())), hooks);
        } catch (...) {
            OtherTable->Close();
            throw;
        }
    }
    ShowMessage(CompletionMessage(FromFileNameBytes(ImageOutputName(image))));
}

// The STRUCT rebuild of the plan, with the STRUCT file it compared as the old one.
void TCheckForm::RebuildStructFile()
{
    const std::string image = FileNameBytes(FilenameEdit1->FileName());
    const std::string title = PassTitle(report_.plan.structFile.empty() ? CheckPass::Outline : CheckPass::OutlineWithOld);
    if (!report_.plan.structFile.empty()) {
        Label9->SetCaption(title + ": читается " + NameOnly(FromFileNameBytes(report_.plan.structFile)) + "…");
        Update();
    }
    const std::string linePrefix = title + ": " + NameOnly(FilenameEdit1->FileName()) + " — прочитано строк: ";
    int64_t lines = 0;
    RunRebuildStruct(image, report_.plan.structFile, [this, &linePrefix, &lines] {
        Label9->SetCaption(linePrefix + std::to_string(++lines));
        LineDone();
    });
    ShowMessage(CompletionMessage(FromFileNameBytes(StructOutputName(image))));
}

void TCheckForm::BitBtn4Click(TObject*)
{
    if (!written_.empty())
        ShowFiles(written_);
}

void TCheckForm::BitBtn2Click(TObject*) { Close(); }

}  // namespace tarvel
