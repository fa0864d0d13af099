// The check window on the sample data: the fields filled from beside the
// IMAGE file, the report and its verdict, a part that fails, a folder left
// exactly as it was, and closing the window while a check runs.

#include <algorithm>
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

// Every control of the window lies whole in its client area.
void ExpectAllInside(TWinControl& parent, const TRect& client, const std::string& where)
{
    for (const auto& control : parent.Controls()) {
        if (!control->Visible())
            continue;
        const TRect at = control->BoundsInForm();
        EXPECT_TRUE(at.Left >= 0 && at.Top >= 0 && at.Left + at.Width <= client.Width &&
                    at.Top + at.Height <= client.Height)
            << where << ": a control at " << at.Left << "," << at.Top << " " << at.Width << "×" << at.Height
            << " is outside the client area " << client.Width << "×" << client.Height;
        if (auto* container = dynamic_cast<TWinControl*>(control.get()))
            ExpectAllInside(*container, client, where);
    }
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

TEST_F(CheckWindowTest, StartsAtTheImageFieldWithAReportThatTakesNoTypingAndCanBeCopied)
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

    // Ctrl+A selects the whole report, Ctrl+C copies it
    testing::Type(*form_, testing::Key::A, testing::kCtrl);
    EXPECT_EQ(form_->Memo1->SelectedText(), "первая\n\tвторая\n");
    testing::Type(*form_, testing::Key::C, testing::kCtrl);
    EXPECT_EQ(testing::ClipboardText(), "первая\n\tвторая\n");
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
    std::vector<std::string> progress;  // the label at the start and the end of each pass
    const auto label = [this] { return form_->Label9->Visible() ? form_->Label9->Caption() : "<hidden>"; };
    form_->RunCheck = [&](const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted) {
        const auto lineRead = [&] {
            afterLine();
            disabledDuringTheCheck = !form_->BitBtn1->Enabled();
            progress.back() = label();
        };
        const auto passStart = [&](CheckPass pass) {
            const std::string before = label();
            passStarted(pass);
            // what a pass reads first is on the screen before it reads on
            if (label() != before)
                progress.push_back(testing::ShownCaption(*form_->Label9));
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
    // every pass reads the sample's 27 lines, and the label counts them anew;
    // it names the file a pass reads before them while that takes its time
    const std::string group1 = "Группа \"[ Если пропали Доп.Данные -1 ]\"";
    const std::string group2 = "Группа \"[ Если пропали Доп.Данные -2 ]\"";
    const std::string group3 = "Группа \"[ Если пропал файл STRUCT ]\"";
    const std::vector<std::string> passes = {
        "Image-файл: image.001 — прочитано строк: 27",
        group1 + ": читается image.bak…",
        group1 + ": image.001 — прочитано строк: 27",
        group2 + ": открывается other.dbf…",
        group2 + ": image.001 — прочитано строк: 27",
        group3 + " со старым Struct-файлом: читается struct.old…",
        group3 + " со старым Struct-файлом: image.001 — прочитано строк: 27",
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

// "Исправить" on the samples: each plan's results, byte for byte as the main
// window's groups write them, after one question naming them.
TEST_F(CheckWindowTest, RepairWritesThePlansResultsAsTheMainWindowDoes)
{
    struct Case {
        const char* plan;
        bool backupGiven;
        bool backupBeside;
        const char* imageResult;  // under examples/expected
    };
    const Case cases[] = {
        {"the backup given", true, true, "restore-backup"},
        {"no backup: the table", false, false, "restore-table"},
    };
    testing::ShowAndActivate(*form_);
    EXPECT_FALSE(form_->BitBtn3->Enabled()) << "before a check";
    EXPECT_FALSE(form_->BitBtn4->Enabled());
    for (const Case& c : cases) {
        testing::WindowTempDir dir;
        for (const char* name : {"image.001", "image.bak", "struct.old", "other.dbf", "other.mdx"})
            fs::copy_file(FileSystemPath(std::string(TARVEL_EXAMPLES_DIR) + "/" + name), FileSystemPath(dir / name));
        if (!c.backupBeside)
            fs::remove(FileSystemPath(dir / "image.bak"));
        shell_.Boxes().clear();
        shell_.AnswerQuestions(true);
        std::vector<std::string> shown;
        form_->ShowFiles = [&shown](const std::vector<std::string>& files) { shown = files; };
        form_->FilenameEdit1->SetText(dir / "image.001");
        form_->FilenameEdit2->SetText(c.backupGiven ? dir / "image.bak" : "");

        form_->BitBtn1->Click();
        ASSERT_TRUE(form_->BitBtn3->Enabled()) << c.plan << ": " << Report();
        form_->BitBtn3->Click();

        const std::string expected = std::string(TARVEL_EXAMPLES_DIR) + "/expected/";
        EXPECT_EQ(Read(dir / "image.001.new"), Read(expected + c.imageResult + "/image.001.new")) << c.plan;
        EXPECT_EQ(Read(dir / "struct.new"), Read(expected + "rebuild-struct-old/struct.new")) << c.plan;
        ASSERT_EQ(shell_.Boxes().size(), 3u) << c.plan;
        EXPECT_EQ(shell_.Boxes()[0].kind, BoxKind::Question);
        EXPECT_EQ(shell_.Boxes()[0].text, "Будут записаны файлы:\n\n" + dir / "image.001.new" + "\n" + dir / "struct.new" +
                                              "\n\nВходные файлы не меняются. Записать?");
        EXPECT_EQ(shell_.Boxes()[1].text, dir / "image.001.new" + "  Created!");
        EXPECT_EQ(shell_.Boxes()[2].text, dir / "struct.new" + "  Created!");
        EXPECT_FALSE(form_->Label9->Visible());

        ASSERT_TRUE(form_->BitBtn4->Enabled()) << c.plan;
        form_->BitBtn4->Click();
        EXPECT_EQ(shown, (std::vector<std::string>{dir / "image.001.new", dir / "struct.new"})) << c.plan;
    }
}

TEST_F(CheckWindowTest, TheBackupBesideIsOfferedAndFillsTheFieldOnlyWhenTaken)
{
    shell_.AnswerQuestions(true);
    form_->FilenameEdit1->SetText(dir_ / "image.001");
    form_->BitBtn1->Click();

    EXPECT_TRUE(form_->Label10->Visible());
    EXPECT_EQ(form_->Label10->Caption(), "Рядом лежит image.bak: с ним группа -1 вернёт 10 UNO.");
    EXPECT_TRUE(form_->BitBtn5->Visible());
    EXPECT_EQ(form_->FilenameEdit2->Text(), "") << "offered, not taken";
    ExpectAllInside(*form_, form_->BoundsInForm(), "with the offer");

    form_->BitBtn5->Click();
    EXPECT_EQ(form_->FilenameEdit2->Text(), dir_ / "image.bak");
    EXPECT_FALSE(form_->BitBtn5->Visible());
    EXPECT_FALSE(form_->Label10->Visible());
    form_->BitBtn3->Click();
    EXPECT_EQ(Read(dir_ / "image.001.new"), Read(std::string(TARVEL_EXAMPLES_DIR) + "/expected/restore-backup/image.001.new"))
        << "the plan is the one with the backup taken";
}

TEST_F(CheckWindowTest, TheQuestionNamesTheFilesItReplacesAndNoWritesNothing)
{
    Write(dir_ / "image.001.new", "earlier result\r\n");
    form_->FilenameEdit1->SetText(dir_ / "image.001");
    form_->FilenameEdit2->SetText(dir_ / "image.bak");
    form_->BitBtn1->Click();
    const auto before = Snapshot(dir_.Path());

    form_->BitBtn3->Click();  // the recorder answers No

    ASSERT_EQ(shell_.Boxes().size(), 1u);
    EXPECT_EQ(shell_.Boxes()[0].text, "Будут записаны файлы:\n\n" + dir_ / "image.001.new" +
                                          "\n    (заменит файл, который уже есть)\n" + dir_ / "struct.new" +
                                          "\n\nВходные файлы не меняются. Записать?");
    EXPECT_EQ(shell_.Boxes()[0].buttons, 2);
    EXPECT_EQ(Snapshot(dir_.Path()), before);
    EXPECT_FALSE(form_->BitBtn4->Enabled());

    // fields changed since the check: no repair on a plan made for others
    shell_.AnswerQuestions(true);
    form_->FilenameEdit2->SetText("");
    form_->BitBtn3->Click();
    EXPECT_EQ(shell_.Boxes().size(), 1u);
    EXPECT_EQ(Snapshot(dir_.Path()), before);
    EXPECT_FALSE(form_->BitBtn3->Enabled());
}

#ifdef _WIN32
// Windows opens "image.001." as image.001, and the repair writes image.001.new:
// the question names, and looks for, that file, also behind quotes.
TEST_F(CheckWindowTest, TheQuestionNamesTheResultWithoutTheEndWindowsDrops)
{
    Write(dir_ / "image.001.new", "earlier result\r\n");
    for (const std::string& text : {dir_ / "image.001.", '"' + dir_ / "image.001 ." + '"'}) {
        shell_.Boxes().clear();
        form_->FilenameEdit1->SetText(text);
        form_->FilenameEdit2->SetText(dir_ / "image.bak");
        form_->BitBtn1->Click();
        form_->BitBtn3->Click();  // the recorder answers No
        ASSERT_FALSE(shell_.Boxes().empty()) << text;
        EXPECT_EQ(shell_.Boxes().back().text, "Будут записаны файлы:\n\n" + dir_ / "image.001.new" +
                                                  "\n    (заменит файл, который уже есть)\n" + dir_ / "struct.new" +
                                                  "\n\nВходные файлы не меняются. Записать?")
            << text;
    }
}
#endif

TEST_F(CheckWindowTest, ClosingTheWindowDuringARepairLeavesTheEarlierResult)
{
    Write(dir_ / "struct.new", "earlier outline\r\n");
    shell_.AnswerQuestions(true);
    testing::ShowAndActivate(*form_);
    form_->FilenameEdit1->SetText(dir_ / "image.001");
    form_->FilenameEdit2->SetText(dir_ / "image.bak");
    form_->BitBtn1->Click();
    int lines = 0;
    form_->RunRebuildStruct = [&](const std::string& image, const std::string& oldStruct, const LineHook& afterLine) {
        RebuildStruct(image, oldStruct, [&] {
            if (++lines == 5)
                testing::Later([this] { form_->BitBtn2->Click(); });
            afterLine();
        });
    };
    testing::Later([this] { form_->BitBtn3->Click(); });

    Application->Run();  // returns once the program is told to end

    EXPECT_TRUE(Application->Terminated());
    EXPECT_LT(lines, 27) << "the rebuild went on after the window was closed";
    EXPECT_EQ(Read(dir_ / "struct.new"), "earlier outline\r\n");
    EXPECT_EQ(Read(dir_ / "image.001.new"), Read(std::string(TARVEL_EXAMPLES_DIR) + "/expected/restore-backup/image.001.new"))
        << "the step before it ran whole";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FileSystemPath(dir_.Path())))
        names.push_back(Utf8Name(entry.path().filename()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"image.001", "image.001.new", "image.bak", "other.dbf", "other.mdx",
                                               "struct.new", "struct.old"}))
        << "no partial result left";
}

TEST(CheckWindowPlacementTest, OpensCentredOnTheWorkAreaWithEveryControlOnIt)
{
    struct Case {
        const char* screen;
        TRect workArea;  // with a taskbar at the bottom
        bool shrinks;    // the window is smaller than designed
    };
    // At 144 dpi a 1024 × 768 screen holds what 683 × 512 hold at 96.
    const Case cases[] = {
        {"1024 × 768", {0, 0, 1024, 728}, false},
        {"1366 × 768", {0, 0, 1366, 728}, false},
        {"1024 × 768 at 144 dpi", {0, 0, 683, 485}, true},
        {"a second screen beside", {1366, 0, 1024, 728}, false},
    };
    testing::WindowTempDir dir;
    for (const char* name : {"image.001", "image.bak", "struct.old", "other.dbf", "other.mdx"})
        fs::copy_file(FileSystemPath(std::string(TARVEL_EXAMPLES_DIR) + "/" + name), FileSystemPath(dir / name));
    for (const Case& c : cases) {
        SetWorkAreaSource([&c] { return c.workArea; });
        testing::Shell shell("tarvel-check");
        TCheckForm* form = nullptr;
        shell.CreateForm(form);
        testing::ShowAndActivate(*form);

        const TRect frame = form->FrameBounds();
        const TRect& area = c.workArea;
        EXPECT_GE(frame.Left, area.Left) << c.screen;
        EXPECT_GE(frame.Top, area.Top) << c.screen;
        EXPECT_LE(frame.Left + frame.Width, area.Left + area.Width) << c.screen;
        EXPECT_LE(frame.Top + frame.Height, area.Top + area.Height) << c.screen;
        EXPECT_NEAR(2 * frame.Left + frame.Width, 2 * area.Left + area.Width, 2) << c.screen << ": centred";
        EXPECT_NEAR(2 * frame.Top + frame.Height, 2 * area.Top + area.Height, 2) << c.screen << ": centred";
        EXPECT_EQ(form->ClientHeight() < 597, c.shrinks) << c.screen;
        ExpectAllInside(*form, form->BoundsInForm(), c.screen);

        // a check that offers the backup beside adds a row under the report
        form->FilenameEdit1->SetText(dir / "image.001");
        form->BitBtn1->Click();
        ASSERT_TRUE(form->BitBtn5->Visible()) << c.screen;
        ExpectAllInside(*form, form->BoundsInForm(), std::string(c.screen) + ", with the offer");
        // the report keeps room for a few lines, above the rows of buttons
        const TRect report = form->Memo1->BoundsInForm();
        EXPECT_GE(report.Height, 3 * form->ScaleFactor() * 13) << c.screen;
        EXPECT_LE(report.Top + report.Height, form->BitBtn5->BoundsInForm().Top) << c.screen;
        EXPECT_LE(form->BitBtn3->BoundsInForm().Top + form->BitBtn3->BoundsInForm().Height,
                  form->BitBtn2->BoundsInForm().Top) << c.screen;
    }
    SetWorkAreaSource(nullptr);
}

TEST(CheckWindowPlacementTest, TheReportTakesTheRoomOfALargerWindow)
{
    SetWorkAreaSource([] { return TRect{0, 0, 1366, 728}; });
    testing::Shell shell("tarvel-check");
    TCheckForm* form = nullptr;
    shell.CreateForm(form);
    testing::ShowAndActivate(*form);
    const TRect designed = form->Memo1->BoundsInForm();
    const TRect designedExit = form->BitBtn2->BoundsInForm();
    const TRect designedClient = form->BoundsInForm();

    form->PlaceOnWorkArea(4000, 4000);  // as large as the screen allows
    SetWorkAreaSource(nullptr);

    const TRect client = form->BoundsInForm();
    const TRect report = form->Memo1->BoundsInForm();
    const TRect exit = form->BitBtn2->BoundsInForm();
    ExpectAllInside(*form, client, "enlarged");
    EXPECT_GT(report.Width, designed.Width + 600);
    EXPECT_GT(report.Height, designed.Height + 60);
    // the row below the report keeps to the bottom right corner
    const auto right = [](const TRect& inside, const TRect& at) { return inside.Width - at.Left - at.Width; };
    const auto below = [](const TRect& inside, const TRect& at) { return inside.Height - at.Top; };
    EXPECT_NEAR(right(client, exit), right(designedClient, designedExit), 1);
    EXPECT_NEAR(below(client, exit), below(designedClient, designedExit), 1);
}

}  // namespace
}  // namespace tarvel
