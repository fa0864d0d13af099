// The check window on the sample data: the fields filled from beside the
// IMAGE file, the report and its verdict, a part that fails, a folder left
// exactly as it was, and closing the window while a check runs.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CheckUnit.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::FileSystemPath;
using testing::Read;
using testing::Utf8Name;
using testing::Write;

// Every file of a folder, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(FileSystemPath(folder)))
        files[Utf8Name(entry.path())] = entry.is_regular_file() ? Read(Utf8Name(entry.path())) : "<folder>";
    return files;
}

class CheckWindowTest : public ::testing::Test {
protected:
    CheckWindowTest()
    {
        shell_.CreateForm(form_);
        for (const char* name : {"image.001", "image.bak", "struct.old", "other.dbf", "other.mdx"})
            fs::copy_file(FileSystemPath(std::string(TARVEL_EXAMPLES_DIR) + "/" + name), FileSystemPath(dir_ / name));
    }

    std::string Report() const { return form_->Memo1->Text(); }
    bool Contains(const std::string& text) const { return Report().find(text) != std::string::npos; }

    testing::Shell shell_{"tarvel-check"};  // every box is recorded and closed at once
    TCheckForm* form_ = nullptr;
    testing::WindowTempDir dir_;
};

TEST_F(CheckWindowTest, StartsAtTheImageFieldWithAReportThatTakesNoTyping)
{
    testing::ShowAndActivate(*form_);
    EXPECT_EQ(form_->Caption(), "Проверка данных Тарвела");
    EXPECT_EQ(form_->ActiveControl(), form_->FilenameEdit1);
    EXPECT_EQ(form_->ComboBox1->Text(), "Модель aModel");
    EXPECT_EQ(form_->BitBtn1->Caption(), "Проверить");
    EXPECT_EQ(form_->DefaultButton(), form_->BitBtn1);

    form_->Memo1->SetText("первая\n\tвторая\n");
    form_->Memo1->SetFocus();
    testing::Type(*form_, testing::Key::Space);
    EXPECT_EQ(form_->Memo1->Text(), "первая\n\tвторая\n");
}

TEST_F(CheckWindowTest, ChoosingTheImageFillsTheEmptyFieldsFromBesideIt)
{
    testing::WindowTempDir other;
    Write(other / "image.001", "1 ; 000000000001 ; A\r\n");
    Write(other / "OTHER.DBF", "");

    form_->FilenameEdit1->SetText(dir_ / "image.001");
    EXPECT_EQ(form_->FilenameEdit2->Text(), "") << "a backup is never guessed";
    EXPECT_EQ(form_->FilenameEdit3->Text(), dir_ / "other.dbf");
    EXPECT_EQ(form_->FilenameEdit4->Text(), dir_ / "struct.old");

    // the user's own table stays; what the window filled in follows the IMAGE
    form_->FilenameEdit3->SetText("mine.dbf");
    form_->FilenameEdit1->SetText(other / "image.0");
    EXPECT_EQ(form_->FilenameEdit4->Text(), dir_ / "struct.old") << "no such file: nothing changes";
    form_->FilenameEdit1->SetText(other / "image.001");
    EXPECT_EQ(form_->FilenameEdit3->Text(), "mine.dbf");
    EXPECT_EQ(form_->FilenameEdit4->Text(), "") << "no STRUCT file beside the new IMAGE";

    form_->FilenameEdit3->SetText("");
    form_->FilenameEdit1->SetText(dir_ / "image.001");
    EXPECT_EQ(form_->FilenameEdit3->Text(), dir_ / "other.dbf") << "an emptied field is filled again";
}

TEST_F(CheckWindowTest, SampleDataGivesTheCliFiguresAndTheVerdictWithoutWritingAFile)
{
    const auto before = Snapshot(dir_.Path());
    bool disabledDuringTheCheck = false;
    std::vector<std::string> progress;  // the label at the end of each pass
    form_->RunCheck = [&](const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted) {
        const auto lineRead = [&] {
            afterLine();
            disabledDuringTheCheck = !form_->BitBtn1->Enabled();
            progress.back() = form_->Label9->Visible() ? form_->Label9->Caption() : "<hidden>";
        };
        const auto passStart = [&](CheckPass pass) {
            passStarted(pass);
            progress.emplace_back();
        };
        return CheckData(request, lineRead, passStart);
    };
    testing::ShowAndActivate(*form_);
    form_->FilenameEdit1->SetText(dir_ / "image.001");
    form_->FilenameEdit2->SetText(dir_ / "image.bak");

    form_->BitBtn1->Click();

    EXPECT_TRUE(Contains("Всего: 27 строк, из них с записью предмета (не меньше двух «;»): 27 строк.\n"
                         "С потерянным УНО (одни нули): 11 строк.\n")) << Report();
    EXPECT_TRUE(Contains("Восстановит (с пометкой « ***»): 24 строки, из них с потерянным УНО: 9 строк.\n"));
    EXPECT_TRUE(Contains("атрибут aModel\nИсправит (с пометкой « [fixed]»): 9 строк.\n"));
    EXPECT_TRUE(Contains("Новое дерево: 5 уровней, 27 строк.\n"));
    EXPECT_TRUE(Contains("    в файле: «\t\tОтдел кадров»\n")) << "lines as the user's own text";
    const std::string plan = "\n\nЧто не так:\n";
    EXPECT_TRUE(Contains(plan + "  С потерянным УНО (одни нули): 11 строк.\n")) << "the plan comes last";
    EXPECT_EQ(Report().find("\n\n", Report().find(plan) + 1), std::string::npos) << "the plan comes last";
    EXPECT_TRUE(Contains("  1. Группа \"[ Если пропали Доп.Данные -1 ]\": вернёт 10 УНО, пометит « ***» 24 строки.\n"));

    EXPECT_TRUE(disabledDuringTheCheck);
    // every pass reads the sample's 27 lines, and the label counts them anew
    const std::vector<std::string> passes = {
        "Image-файл — прочитано строк: 27",
        "Группа \"[ Если пропали Доп.Данные -1 ]\" — прочитано строк: 27",
        "Группа \"[ Если пропали Доп.Данные -2 ]\" — прочитано строк: 27",
        "Группа \"[ Если пропал файл STRUCT ]\" — прочитано строк: 27",
        "Группа \"[ Если пропал файл STRUCT ]\" со старым Struct-файлом — прочитано строк: 27",
    };
    EXPECT_EQ(progress, passes);
    EXPECT_TRUE(form_->BitBtn1->Enabled());
    EXPECT_FALSE(form_->Label9->Visible());
    EXPECT_TRUE(shell_.Boxes().empty());
    EXPECT_EQ(Snapshot(dir_.Path()), before) << "no file in the folder changed or appeared";
}

TEST_F(CheckWindowTest, APartThatCannotRunIsReportedBesideTheOthers)
{
    testing::ShowAndActivate(*form_);
    form_->BitBtn1->Click();
    EXPECT_EQ(Report(), "Укажите текущий Image-файл: без него проверять нечего.\n");

    form_->FilenameEdit1->SetText(dir_ / "image.001");
    form_->FilenameEdit2->SetText(dir_ / "missing.bak");
    form_->BitBtn1->Click();

    EXPECT_TRUE(Contains("(Backup): " + dir_ / "missing.bak" + "\nНе удалось проверить: File not found.\n\n"))
        << Report();
    EXPECT_TRUE(Contains("Исправит (с пометкой « [fixed]»): 9 строк.\n"));
    EXPECT_TRUE(Contains("\n\nГруппа \"[ Если пропали Доп.Данные -1 ]\" не проверена: File not found.\n\n"
                         "Что не так:\n"));
    EXPECT_TRUE(Contains("  1. Группа \"[ Если пропали Доп.Данные -2 ]\": вернёт 9 УНО, пометит « [fixed]» 9 строк.\n"));
    EXPECT_TRUE(Contains("Не всё удалось проверить: план составлен по остальному.\n"));
    EXPECT_TRUE(shell_.Boxes().empty()) << "a failed part is no exception report";
    EXPECT_TRUE(form_->BitBtn1->Enabled());
}

TEST_F(CheckWindowTest, ClosingTheWindowEndsARunningCheck)
{
    std::string lines;
    for (int line = 0; line < 2000; ++line) lines += "1 ; 000000000000 ; A\r\n";
    Write(dir_ / "image.001", lines);
    const auto before = Snapshot(dir_.Path());
    int seen = 0;
    form_->RunCheck = [&](const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted) {
        const auto lineRead = [&] {
            if (++seen == 10)
                testing::Later([this] { form_->BitBtn2->Click(); });
            afterLine();
        };
        return CheckData(request, lineRead, passStarted);
    };
    form_->FilenameEdit1->SetText(dir_ / "image.001");
    testing::Later([this] { form_->BitBtn1->Click(); });

    Application->Run();  // returns once the program is told to end

    EXPECT_TRUE(Application->Terminated());
    EXPECT_LT(seen, 100) << "the check went on after the window was closed";
    EXPECT_EQ(Report(), "");
    EXPECT_TRUE(shell_.Boxes().empty());
    EXPECT_EQ(Snapshot(dir_.Path()), before);
}

}  // namespace
}  // namespace tarvel
