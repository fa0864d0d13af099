#include "Unit1.h"

#include <iterator>

#include "data/bytestrings.h"
#include "data/errors.h"
#include "formdesign.h"
#include "report/failure_explanation.h"
#include "repairs/image_line.h"
#include "report/shown_texts.h"
#include "tarvel_version.h"
#include "textcodes.h"

namespace tarvel {

using namespace design;

namespace {

const char* const kStart = "Пуск!";

// The name of a repair's result as the window shows it: the engine's name
// for the system's bytes of the IMAGE field's name.
std::string ShownOutputName(std::string (*outputName)(const std::string&), const TFilenameEdit* imageField)
{
    return FromFileNameBytes(outputName(FileNameBytes(imageField->FileName())));
}

bool OpenOtherTable(TTable& table, const std::string& tableName)
{
    table.SetTableName(tableName);
    table.Open();
    return table.Active();
}

}  // namespace

TForm1::TForm1()
{
    SetCaption(TARVEL_REPAIR_NAME " v" TARVEL_VERSION_SHORT);
    SetWindowFont(TFont{8, false, TColor::WindowText});
    SetPlacement(265, 133, 555, 523);

    CreateControls();
    SetTabOrder();

    BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };
    BitBtn2->OnClick = [this](TObject* sender) { BitBtn2Click(sender); };
    BitBtn3->OnClick = [this](TObject* sender) { BitBtn3Click(sender); };
    BitBtn4->OnClick = [this](TObject* sender) { BitBtn4Click(sender); };
    OnActivate = [this] { FormActivate(); };
    ExplainFailure = [this](TObject* sender, const std::exception& error) { return ExplainedFailure(sender, error); };
    OpenTable = OpenOtherTable;

    BitBtn3->SetFocus();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls()
{
    Label7 = RequiredMark(this, 16, 475);
    Label9 = Label(this, kRequiredLegend, 32, 476);
    Label16 = Label(this, "Label16", 8, 507);
    Label16->Hide();

    GroupBox1 = Group(this, std::string(kRestoreBackupGroupCaption), {8, 14, 521, 128});
    Label1 = Label(GroupBox1, kBackupCaption, 17, 27, &kBlack);
    Label5 = RequiredMark(GroupBox1, 6, 46);
    FilenameEdit1 = Field(GroupBox1, kBackupField, {16, 43, 385, 21});
    Label2 = Label(GroupBox1, kImageCaption, 17, 67, &kBlack);
    Label6 = RequiredMark(GroupBox1, 6, 86);
    FilenameEdit2 = Field(GroupBox1, kImageField, {16, 83, 385, 21});
    BitBtn1 = Button(GroupBox1, TBitBtnKind::bkOK, kStart, {424, 80, 75, 25}, true);

    GroupBox2 = Group(this, std::string(kRebuildStructGroupCaption), {8, 347, 521, 121});
    Label4 = Label(GroupBox2, kOldStructCaption, 17, 19, &kBlack);
    FilenameEdit4 = Field(GroupBox2, kOldStructField, {16, 35, 385, 21});
    FilenameEdit4->SetText(" ");
    Label3 = Label(GroupBox2, kImageCaption, 17, 60, &kBlack);
    Label8 = RequiredMark(GroupBox2, 6, 77);
    FilenameEdit3 = Field(GroupBox2, kImageField, {16, 75, 385, 21});
    BitBtn2 = Button(GroupBox2, TBitBtnKind::bkOK, kStart, {421, 73, 75, 25}, true);

    BitBtn3 = Button(this, TBitBtnKind::bkAbort, kExitCaption, {428, 479, 75, 25}, false);

    GroupBox3 = Group(this, std::string(kRestoreTableGroupCaption), {8, 148, 521, 189});
    Label11 = Label(GroupBox3, kTableCaption, 17, 27, &kBlack);
    Label12 = RequiredMark(GroupBox3, 6, 46);
    FilenameEdit6 = Field(GroupBox3, kTableField, {16, 43, 385, 21});
    Label14 = Label(GroupBox3, kAttributeCaption, 16, 67, &kBlack);
    Label14->SetButtonFaceBackground();
    // no font of its own: the group's blue
    Label17 = new TLabel(GroupBox3, "0", false);
    Label17->SetBounds({400, 72, 113, 13});
    Label17->SetAlignment(TAlignment::Center);
    Label17->Hide();
    Label15 = RequiredMark(GroupBox3, 7, 97);
    ComboBox1 = FieldList(GroupBox3, {16, 95, 385, 21});
    Label10 = Label(GroupBox3, kImageCaption, 17, 127, &kBlack);
    Label13 = RequiredMark(GroupBox3, 8, 146);
    FilenameEdit5 = Field(GroupBox3, kImageField, {16, 143, 385, 21});
    BitBtn4 = Button(GroupBox3, TBitBtnKind::bkOK, kStart, {424, 141, 75, 25}, true);

    OtherTable = std::make_unique<TTable>("OtherTable");
}

void TForm1::SetTabOrder()
{
    TForm::SetTabOrder({FilenameEdit2, FilenameEdit1, BitBtn1, BitBtn2, FilenameEdit3, FilenameEdit4, BitBtn3,
                        FilenameEdit5, FilenameEdit6, BitBtn4, ComboBox1});
}

void TForm1::TextSeek(LineFile& file, int32_t position) { tarvel::TextSeek(file, position); }

namespace {

// The completion message, with the line that says so under it when the run
// found nothing to do.
std::string Completed(const std::string& outputName, const std::optional<RunCounts>& counts)
{
    return counts ? CompletionMessage(outputName, *counts) : CompletionMessage(outputName);
}

}  // namespace

std::string TForm1::ExplainedFailure(TObject* sender, const std::exception& error)
{
    FailureContext context;
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        context.fileConcerned = FromFileNameBytes(own->FileConcerned());
    const auto field = [](FilePart part, TFilenameEdit* edit, const char* caption) {
        return GroupFile{part, edit->FileName(), Trim(caption)};
    };
    const auto result = [](std::string (*outputName)(const std::string&), const TFilenameEdit* image) {
        return GroupFile{FilePart::Result, ShownOutputName(outputName, image), {}};
    };
    if (sender == BitBtn1) {
        context.files = {field(FilePart::Image, FilenameEdit2, kImageCaption),
                         field(FilePart::Backup, FilenameEdit1, kBackupCaption),
                         result(ImageOutputName, FilenameEdit2)};
        context.startStaysGreyed = !BitBtn1->Enabled();
    } else if (sender == BitBtn2) {
        context.files = {field(FilePart::Image, FilenameEdit3, kImageCaption)};
        // the old STRUCT is optional: an empty field is none
        if (!FilenameEdit4->FileName().empty())
            context.files.push_back(field(FilePart::OldStruct, FilenameEdit4, kOldStructCaption));
        context.files.push_back(result(StructOutputName, FilenameEdit3));
        context.startStaysGreyed = !BitBtn2->Enabled();
    } else if (sender == BitBtn4) {
        context.files = {field(FilePart::Table, FilenameEdit6, kTableCaption),
                         field(FilePart::Image, FilenameEdit5, kImageCaption),
                         result(ImageOutputName, FilenameEdit5)};
        context.startStaysGreyed = !BitBtn4->Enabled();
    }
    return FailureExplanation(KeyOf(error), context);
}

int TForm1::RestoreFromTableCounted(TTable& table, const std::string& imageName, const std::string& attributeName,
                                    const TableRunHooks& hooks)
{
    RunCounts counts;
    TableRunHooks counting = hooks;
    counting.lineWritten = [&counts, &hooks](const std::string& line) {
        if (image_line::UnoField(line)) ++counts.itemLines;
        if (hooks.lineWritten) hooks.lineWritten(line);
    };
    counts.changedLines = RestoreFromTable(table, imageName, attributeName, counting);
    restoreTableCounts_ = counts;
    return static_cast<int>(counts.changedLines);
}

void TForm1::BitBtn1Click(TObject*)
{
    BitBtn1->SetEnabled(false);
    Application->ProcessMessages();
    restoreBackupCounts_.reset();
    RunRestoreFromBackup(FileNameBytes(FilenameEdit2->FileName()), FileNameBytes(FilenameEdit1->FileName()),
                         [] { Application->ProcessMessages(); });
    ShowMessage(Completed(ShownOutputName(ImageOutputName, FilenameEdit2), restoreBackupCounts_));
    BitBtn1->SetEnabled(true);
}

void TForm1::BitBtn2Click(TObject*)
{
    BitBtn2->SetEnabled(false);
    Application->ProcessMessages();
    rebuildStructCounts_.reset();
    RunRebuildStruct(FileNameBytes(FilenameEdit3->FileName()), FileNameBytes(FilenameEdit4->FileName()),
                     [] { Application->ProcessMessages(); });
    // the directory part of the name read again, then "struct.new  Created!"
    ShowMessage(Completed(ShownOutputName(StructOutputName, FilenameEdit3), rebuildStructCounts_));
    BitBtn2->SetEnabled(true);
}

void TForm1::BitBtn3Click(TObject*) { Close(); }

void TForm1::FormActivate() { ComboBox1->SetItemIndex(0); }

void TForm1::BitBtn4Click(TObject*)
{
    Label16->SetCaption(std::string());
    Label16->Show();
    Label17->SetCaption(std::string());
    Label17->Show();
    if (!OpenTable(*OtherTable, FileNameBytes(FilenameEdit6->FileName())))
        return;
    BitBtn4->SetEnabled(false);
    Application->ProcessMessages();

    TableRunHooks hooks;
    hooks.lineFixed = [this](int count) { Label17->SetCaption(FixedCount(count)); };
    hooks.lineWritten = [this](const std::string& line) {
        Label16->SetCaption(DecodeWindows1251(line));
        Application->ProcessMessages();
    };
    restoreTableCounts_.reset();
    RunRestoreFromTable(*OtherTable, FileNameBytes(FilenameEdit5->FileName()),
                        ChosenAttributeName(EncodeWindows1251(ComboBox1->Text())), hooks);

    ShowMessage(Completed(ShownOutputName(ImageOutputName, FilenameEdit5), restoreTableCounts_));
    BitBtn4->SetEnabled(true);
    Label16->Hide();
    Label17->Hide();
}

}  // namespace tarvel
