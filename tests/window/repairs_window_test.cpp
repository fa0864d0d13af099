// The three Start buttons through the real window and the real engines: the
// output files, the completion messages, the exception reports, the buttons'
// states and, in group 3, the progress labels while the run goes on.

#include <filesystem>
#include <functional>
#include <vector>

#include "Unit1.h"
#include "data/linefile.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

using testing::Read;
using testing::Write;

class RepairsWindowTest : public ::testing::Test {
protected:
    RepairsWindowTest() { shell_.CreateForm(form_); }

    std::vector<testing::RecordedBox>& Boxes() { return shell_.Boxes(); }

    testing::Shell shell_{"tarvel-repair"};  // every box is recorded and closed as soon as it runs
    TForm1* form_ = nullptr;
    testing::WindowTempDir dir_;
};

// --- group 1: restore from a backup IMAGE ---

TEST_F(RepairsWindowTest, BackupWritesTheOutputAndShowsTheMessage)
{
    const std::string image = dir_ / "image.001";
    const std::string backup = dir_ / "backup.001";
    Write(image, "3 ; 000000000000 ; Disk\r\n1 ; dropped\r\n2 ; 000000000000 ; Other\r\n");
    Write(backup, "3 ; 000000004711 ; Disk\r\n");
    form_->FilenameEdit1->SetText(backup);
    form_->FilenameEdit2->SetText(image);

    form_->BitBtn1->Click();

    EXPECT_EQ(Read(image + ".new"), "3 ; 000000004711 ; Disk ***\r\n2 ; 000000000000 ; Other\r\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, BoxKind::Message);
    EXPECT_EQ(Boxes()[0].text, image + ".new  Created!");
    EXPECT_TRUE(form_->BitBtn1->Enabled());
}

TEST_F(RepairsWindowTest, MissingBackupIsReportedAndTheButtonStaysDisabled)
{
    const std::string image = dir_ / "image.001";
    Write(image, "3 ; 000000000000 ; Disk\r\n");
    form_->FilenameEdit1->SetText(dir_ / "missing.001");
    form_->FilenameEdit2->SetText(image);

    form_->BitBtn1->Click();

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, BoxKind::ExceptionReport);
    EXPECT_EQ(testing::MessageOf(Boxes()[0]), "File not found.");
    EXPECT_EQ(testing::ExplanationOf(Boxes()[0]),
              "Файл не найден: копия IMAGE-файла «" + dir_ / "missing.001" +
                  "». Проверьте имя в поле «Исправный Image-файл (Backup)» или выберите файл кнопкой с папкой.\n"
                  "Кнопка «Пуск!» этой группы останется серой: чтобы запустить её снова, закройте программу "
                  "кнопкой «Выход» и запустите её ещё раз.");
    EXPECT_TRUE(Boxes()[0].stopIcon);
    EXPECT_FALSE(form_->BitBtn1->Enabled());
    EXPECT_FALSE(testing::Exists(image + ".new"));
}

// The window program has no standard handles: an empty backup field fails
// at its first read, and the earlier result stays as it was.
TEST_F(RepairsWindowTest, EmptyBackupFieldKeepsTheEarlierResult)
{
    const std::string image = dir_ / "image.001";
    Write(image, "3 ; 000000000000 ; Disk\r\n");
    Write(image + ".new", "earlier\r\n");
    SetStandardHandlesAvailable(false);
    form_->FilenameEdit2->SetText(image);

    form_->BitBtn1->Click();
    SetStandardHandlesAvailable(true);

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(testing::MessageOf(Boxes()[0]), "I/O error 6.");
    EXPECT_EQ(testing::ExplanationOf(Boxes()[0]).rfind("Не указан файл: пусто поле «Исправный Image-файл (Backup)». ", 0),
              0u) << Boxes()[0].text;
    EXPECT_EQ(Read(image + ".new"), "earlier\r\n");
    EXPECT_TRUE(testing::TemporaryFilesIn(testing::FileSystemPath(dir_.Path())).empty());
}

// A blank typed after the IMAGE file's name never reaches the result's name:
// Windows drops it and the name is taken without it; elsewhere the text names
// no file and yields its first item, the name without the blank.
TEST_F(RepairsWindowTest, BackupResultNameWithoutATrailingBlank)
{
    const std::string image = dir_ / "image.001";
    Write(image, "3 ; 000000000000 ; Disk\r\n");
    Write(dir_ / "backup.001", "3 ; 000000004711 ; Disk\r\n");
    form_->FilenameEdit1->SetText(dir_ / "backup.001");
    form_->FilenameEdit2->SetText(image + " ");

    form_->BitBtn1->Click();

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, image + ".new  Created!");
    EXPECT_EQ(Read(image + ".new"), "3 ; 000000004711 ; Disk ***\r\n");
    EXPECT_FALSE(testing::Exists(image + " .new"));
}

// --- group 2: rebuild the STRUCT file ---

// The old-outline field starts with a blank: no old file is used.
TEST_F(RepairsWindowTest, StructNewBesideTheImageFile)
{
    const std::string image = dir_ / "image.001";
    Write(image, "1 ; u ; A\r\n2 ; u ; B\r\n3 ; u ; C\r\n");
    form_->FilenameEdit3->SetText(image);

    form_->BitBtn2->Click();

    EXPECT_EQ(Read(dir_ / "struct.new"), "A\r\n\tB\r\n\t\tC\r\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, BoxKind::Message);
    EXPECT_EQ(Boxes()[0].text, (dir_ / "struct.new") + "  Created!");
    EXPECT_TRUE(form_->BitBtn2->Enabled());
}

// An IMAGE file in a Russian folder with blanks, short or past 300
// characters, typed unquoted: the outline is written beside it.
TEST_F(RepairsWindowTest, StructNewInARussianFolderTypedUnquoted)
{
    for (const std::string& folder : testing::RussianFolders(dir_.Path())) {
        SCOPED_TRACE(folder.size());
        Boxes().clear();
        const std::string image = folder + "/образ склада.001";
        Write(image, "1 ; u ; A\r\n2 ; u ; B\r\n");
        form_->FilenameEdit3->SetText(image);

        form_->BitBtn2->Click();

        EXPECT_EQ(Read(folder + "/struct.new"), "A\r\n\tB\r\n");
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, folder + "/struct.new" + "  Created!");
    }
}

TEST_F(RepairsWindowTest, StructTakesLevelsFromTheOldOutline)
{
    const std::string image = dir_ / "image.001";
    Write(image, "1 ; u ; A\r\n2 ; u ; B\r\n3 ; u ; C\r\n");
    Write(dir_ / "struct.old", "A\r\n\tB\r\n\tC\r\n");
    form_->FilenameEdit3->SetText(image);
    form_->FilenameEdit4->SetText(dir_ / "struct.old");

    form_->BitBtn2->Click();

    EXPECT_EQ(Read(dir_ / "struct.new"), "A\r\n\tB\r\n\tC\r\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, BoxKind::Message);
}

// A path typed after the blank the field starts with, in a folder whose name
// holds a blank, still names the old outline.
TEST_F(RepairsWindowTest, StructTakesTheOldOutlineTypedAfterTheFieldsBlank)
{
    const std::string image = dir_ / "image.001";
    std::filesystem::create_directories(testing::FileSystemPath(dir_ / "Мои документы"));
    const std::string old = dir_ / "Мои документы/struct.old";
    Write(image, "1 ; u ; A\r\n2 ; u ; B\r\n3 ; u ; C\r\n");
    Write(old, "A\r\n\tB\r\n\tC\r\n");
    form_->FilenameEdit3->SetText(image);
    form_->FilenameEdit4->SetText(form_->FilenameEdit4->Text() + old);

    form_->BitBtn2->Click();

    EXPECT_EQ(Read(dir_ / "struct.new"), "A\r\n\tB\r\n\tC\r\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, BoxKind::Message);
    EXPECT_TRUE(form_->BitBtn2->Enabled());
}

TEST_F(RepairsWindowTest, StructRefusesTheOutputAsOldOutline)
{
    const std::string image = dir_ / "image.001";
    const std::string output = dir_ / "struct.new";
    Write(image, "1 ; u ; A\r\n");
    Write(output, "\tkept\r\n");
    form_->FilenameEdit3->SetText(image);
    form_->FilenameEdit4->SetText(output);

    form_->BitBtn2->Click();

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, BoxKind::ExceptionReport);
    EXPECT_EQ(testing::MessageOf(Boxes()[0]), "The old STRUCT file is the output file itself: " + output + ".");
    EXPECT_NE(testing::ExplanationOf(Boxes()[0]).find(": старый STRUCT-файл «" + output + "»"), std::string::npos)
        << Boxes()[0].text;
    EXPECT_EQ(Read(output), "\tkept\r\n");
    EXPECT_FALSE(form_->BitBtn2->Enabled());
}

// An empty IMAGE field names struct.new in the working folder; the run
// fails at its first read and leaves nothing there.
TEST_F(RepairsWindowTest, StructEmptyImageFieldLeavesNothingInTheWorkingFolder)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(testing::FileSystemPath(dir_.Path()));
    SetStandardHandlesAvailable(false);

    form_->BitBtn2->Click();
    SetStandardHandlesAvailable(true);
    std::filesystem::current_path(previous);

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(testing::MessageOf(Boxes()[0]), "I/O error 6.");
    EXPECT_TRUE(std::filesystem::is_empty(testing::FileSystemPath(dir_.Path())));
}

// --- group 3: restore from the attribute table ---

std::string FixtureTable(const char* name)
{
    return testing::Utf8Name(
        (testing::FileSystemPath(TARVEL_FIXTURES_DIR) / "restore_table" / name / "other.dbf").make_preferred());
}

// What the window shows at one moment of a run.
struct Seen {
    std::string label16;
    std::string label17;
    bool labelsShown;
    bool buttonEnabled;
    bool operator==(const Seen& other) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << '{' << seen.label16 << " | " << seen.label17 << " | " << seen.labelsShown << seen.buttonEnabled << '}';
}

class TableWindowTest : public RepairsWindowTest {
protected:
    Seen Look() const
    {
        return {form_->Label16->Caption(), form_->Label17->Caption(),
                form_->Label16->Visible() && form_->Label17->Visible(), form_->BitBtn4->Enabled()};
    }

    // The window runs its real table and engine; the test only looks at the
    // window when the table opens and after every written line.
    void Watch()
    {
        form_->OpenTable = [this](TTable& table, const std::string& name) {
            seen_.push_back(Look());
            table.SetTableName(name);
            table.Open();
            return table.Active();
        };
        form_->RunRestoreFromTable = [this](TTable& table, const std::string& image, const std::string& attribute,
                                            const TableRunHooks& hooks) {
            TableRunHooks watched = hooks;
            watched.lineWritten = [this, hooks](const std::string& line) {
                hooks.lineWritten(line);
                seen_.push_back(Look());
            };
            return RestoreFromTable(table, image, attribute, watched);
        };
    }

    std::vector<Seen> seen_;
};

TEST_F(TableWindowTest, ShowsEveryLineAndTheCountFromTheFirstFixOn)
{
    const std::string image = dir_ / "image.001";
    // "Принтер №555" and "Монитор №777" in Windows-1251.
    const std::string printer = "3 ; 000000000101 ; \xCF\xF0\xE8\xED\xF2\xE5\xF0 \xB9" "555";
    const std::string monitor = "3 ; 000000000999 ; \xCC\xEE\xED\xE8\xF2\xEE\xF0 \xB9" "777";
    const std::string fixed = "3 ; 000000000102 ; \xCC\xEE\xED\xE8\xF2\xEE\xF0 \xB9" "777 [fixed]";
    Write(image, printer + "\r\n" + monitor + "\r\n");
    form_->FormActivate();
    form_->FilenameEdit5->SetText(image);
    form_->FilenameEdit6->SetText(FixtureTable("example"));
    Watch();

    for (int run = 0; run < 2; ++run) {
        seen_.clear();
        Boxes().clear();
        form_->BitBtn4->Click();

        EXPECT_EQ(Read(image + ".new"), printer + "\r\n" + fixed + "\r\n");
        const std::vector<Seen> expected = {
            {"", "", true, true},  // labels shown and empty before the table opens
            {"3 ; 000000000101 ; Принтер №555", "", true, false},
            {"3 ; 000000000102 ; Монитор №777 [fixed]", "Fixed: 1", true, false},
        };
        EXPECT_EQ(seen_, expected);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].kind, BoxKind::Message);
        EXPECT_EQ(Boxes()[0].text, image + ".new  Created!");
        EXPECT_FALSE(Look().labelsShown);
        EXPECT_TRUE(form_->BitBtn4->Enabled());
        EXPECT_FALSE(form_->OtherTable->Active());
    }
}

TEST_F(TableWindowTest, PaddedListItemFindsItsAttribute)
{
    const std::string image = dir_ / "image.001";
    Write(image, "3 ; 000000000001 ; x \xB9" "88\r\n");
    form_->ComboBox1->SetItemIndex(1);
    EXPECT_EQ(form_->ComboBox1->Text(), "ЗавНомер aZavNum   ");
    form_->FilenameEdit5->SetText(image);
    form_->FilenameEdit6->SetText(FixtureTable("groups"));

    form_->BitBtn4->Click();

    EXPECT_EQ(Read(image + ".new"), "3 ; 000000000800 ; x \xB9" "88 [fixed]\r\n");
}

TEST_F(TableWindowTest, TableThatDoesNotOpenLeavesTheButtonEnabled)
{
    const std::string image = dir_ / "image.001";
    Write(image, "3 ; 000000000999 ; x \xB9" "777\r\n");
    form_->FormActivate();
    form_->FilenameEdit5->SetText(image);
    form_->FilenameEdit6->SetText(dir_ / "missing.dbf");

    form_->BitBtn4->Click();

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, BoxKind::ExceptionReport);
    EXPECT_NE(Boxes()[0].text.find(dir_ / "missing.dbf"), std::string::npos) << Boxes()[0].text;
    // the table's part named; its "Пуск!" stays enabled, so nothing is said of it
    const std::string explanation = testing::ExplanationOf(Boxes()[0]);
    EXPECT_NE(explanation.find("Таблица не найдена: таблица «" + dir_ / "missing.dbf" + "»"), std::string::npos)
        << explanation;
    EXPECT_EQ(explanation.find("серой"), std::string::npos) << explanation;
    EXPECT_EQ(Look(), (Seen{"", "", true, true}));
    EXPECT_FALSE(form_->OtherTable->Active());
    EXPECT_FALSE(testing::Exists(image + ".new"));
}

TEST_F(TableWindowTest, FailureInsideTheRunLeavesTheTableOpenAndTheButtonDisabled)
{
    const std::string image = dir_ / "image.001";
    Write(image, "1 ; 000000000999 ; store\r\n3 ; 000000000999 ; x \xB9" "777\r\n");
    form_->FormActivate();
    form_->FilenameEdit5->SetText(image);
    form_->FilenameEdit6->SetText(FixtureTable("no_group"));

    form_->BitBtn4->Click();

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, BoxKind::ExceptionReport);
    EXPECT_EQ(testing::MessageOf(Boxes()[0]), "OtherTable: Field 'GROUP' not found.");
    EXPECT_NE(testing::ExplanationOf(Boxes()[0]).find("останется серой"), std::string::npos);
    EXPECT_EQ(Look(), (Seen{"1 ; 000000000999 ; store", "", true, false}));
    EXPECT_TRUE(form_->OtherTable->Active());
}

// A run that found nothing to do says so under its completion message, in
// the same box; the result is written all the same.
TEST_F(RepairsWindowTest, ARunThatFoundNothingToDoSaysSo)
{
    const std::string noItem = "\nВ файле нет ни одной строки с записью предмета — это IMAGE-файл?";
    const std::string noChange = "\nНи одна строка не изменена.";
    const std::string image = dir_ / "image.001";
    const std::string dbf = dir_ / "other.dbf";  // chosen as the IMAGE by mistake
    std::filesystem::copy_file(testing::FileSystemPath(FixtureTable("example")), testing::FileSystemPath(dbf));
    Write(dir_ / "backup.001", "3 ; 000000004711 ; Chair\r\n");
    struct Case {
        const char* what;
        std::string imageText;  // empty: the table file is the IMAGE
        TFilenameEdit* imageField;
        std::function<void()> run;
        std::string result;
        std::string line;
    };
    const auto group1 = [this] { form_->BitBtn1->Click(); };
    const auto group2 = [this] { form_->BitBtn2->Click(); };
    const auto group3 = [this] { form_->BitBtn4->Click(); };
    form_->FilenameEdit1->SetText(dir_ / "backup.001");
    form_->FilenameEdit6->SetText(FixtureTable("example"));
    form_->FormActivate();
    const Case cases[] = {
        {"no backup line matches", "3 ; 000000000000 ; Disk\r\n", form_->FilenameEdit2, group1, image + ".new",
         noChange},
        {"a line matches", "3 ; 000000000000 ; Chair\r\n", form_->FilenameEdit2, group1, image + ".new", ""},
        {"the table as the IMAGE, backup", "", form_->FilenameEdit2, group1, dbf + ".new", noItem},
        {"an empty IMAGE, outline", "\r\n", form_->FilenameEdit3, group2, dir_ / "struct.new", noItem},
        {"no line to fix", "3 ; 000000000101 ; x\r\n", form_->FilenameEdit5, group3, image + ".new", noChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes().clear();
        std::string imageName = dbf;
        if (!c.imageText.empty()) {
            Write(image, c.imageText);
            imageName = image;
        }
        c.imageField->SetText(imageName);
        c.run();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].kind, BoxKind::Message);
        EXPECT_EQ(Boxes()[0].text, c.result + "  Created!" + c.line);
        EXPECT_TRUE(testing::Exists(c.result));
    }
}

}  // namespace
}  // namespace tarvel
