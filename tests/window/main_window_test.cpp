// The main window at start and its keyboard: Enter, Esc, Tab, and the focus
// when a running repair disables the focused Start button.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Unit1.h"
#include "tarvel_version.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

using testing::BoxRecorder;
using testing::Key;

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { shell_.CreateForm(form_); }

    // Start buttons that log instead of repairing.
    void LogRuns()
    {
        form_->RunRestoreFromBackup = [this](const std::string&, const std::string&, const LineHook&) {
            log_.push_back("group 1");
        };
        form_->RunRebuildStruct = [this](const std::string&, const std::string&, const LineHook&) {
            log_.push_back("group 2");
        };
        form_->OpenTable = [this](TTable&, const std::string&) {
            log_.push_back("group 3");
            return false;
        };
    }

    testing::Shell shell_{"/usr/bin/tarvel-repair", testing::BoxRecording::Off};
    TForm1* form_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(MainWindowTest, StateAtStart)
{
    EXPECT_EQ(form_->ComboBox1->ItemIndex(), -1);  // selected only when first shown
    testing::ShowAndActivate(*form_);
    EXPECT_EQ(form_->Caption(), "Ремонт данных Тарвела v" TARVEL_VERSION_SHORT);
    EXPECT_EQ(form_->ComboBox1->Count(), 13);
    EXPECT_EQ(form_->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(form_->ComboBox1->Text(), "Модель aModel");
    EXPECT_EQ(form_->ComboBox1->Item(1), "ЗавНомер aZavNum   ");
    EXPECT_EQ(form_->ComboBox1->Item(12), "Телефон aPhone");
    EXPECT_FALSE(form_->Label16->Visible());
    EXPECT_FALSE(form_->Label17->Visible());
    for (TBitBtn* start : {form_->BitBtn1, form_->BitBtn2, form_->BitBtn4}) {
        EXPECT_TRUE(start->Enabled());
        EXPECT_EQ(start->Caption(), "Пуск!");
    }
    EXPECT_EQ(form_->BitBtn3->Caption(), "Выход");
    EXPECT_EQ(form_->ActiveControl(), form_->BitBtn3);
    EXPECT_EQ(form_->FilenameEdit4->Text(), " ");
    EXPECT_EQ(form_->FilenameEdit4->FileName(), "");
    EXPECT_EQ(form_->Label9->Caption(), "- обязательное для заполнения поле");
    EXPECT_EQ(form_->Label14->Caption(),
              "Использовать данные из Other.dbf если\nзаполнено поле \"Инвентарный номер\" и :");
}

class StartKeyTest : public MainWindowTest, public ::testing::WithParamInterface<Key> {};

TEST_P(StartKeyTest, EnterOrSpaceAtStartEndsTheProgram)
{
    LogRuns();
    testing::ShowAndActivate(*form_);
    testing::Type(*form_, GetParam());
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(form_->Visible());  // the window stays until the program ends
}

INSTANTIATE_TEST_SUITE_P(Keys, StartKeyTest, ::testing::Values(Key::Enter, Key::KeypadEnter, Key::Space));

// Enter in a field or the field list starts that field's own group, and
// nothing while that group's Start button is disabled: never another group's
// repair, which could replace that group's result.
TEST_F(MainWindowTest, EnterInAFieldStartsItsOwnGroupOnly)
{
    BoxRecorder recorder;
    LogRuns();
    testing::ShowAndActivate(*form_);
    const std::vector<std::pair<TWinControl*, std::string>> fields = {
        {form_->FilenameEdit1, "group 1"}, {form_->FilenameEdit2, "group 1"}, {form_->FilenameEdit3, "group 2"},
        {form_->FilenameEdit4, "group 2"}, {form_->FilenameEdit5, "group 3"}, {form_->FilenameEdit6, "group 3"},
        {form_->ComboBox1, "group 3"},
    };
    const std::map<std::string, TBitBtn*> starts = {
        {"group 1", form_->BitBtn1}, {"group 2", form_->BitBtn2}, {"group 3", form_->BitBtn4}};
    for (const auto& [field, group] : fields) {
        log_.clear();
        field->SetFocus();
        testing::Type(*form_, Key::Enter);
        testing::Reactivate(*form_);
        EXPECT_EQ(log_, std::vector<std::string>{group}) << group;
        starts.at(group)->SetEnabled(false);
        field->SetFocus();
        testing::Type(*form_, Key::Enter);
        EXPECT_EQ(log_, std::vector<std::string>{group}) << group << ", its Start button disabled";
        starts.at(group)->SetEnabled(true);
    }
}

TEST_F(MainWindowTest, EnterInTheTableFieldDuringGroupOneStartsGroupThree)
{
    BoxRecorder recorder;
    LogRuns();
    form_->RunRestoreFromBackup = [this](const std::string&, const std::string&, const LineHook& afterLine) {
        log_.push_back("group 1 starts");
        testing::PostKey(*form_->FilenameEdit6, Key::Enter);
        testing::PostKey(*form_->FilenameEdit1, Key::Enter);  // its own group runs: nothing
        afterLine();
        log_.push_back("group 1 ends");
    };
    testing::ShowAndActivate(*form_);
    form_->FilenameEdit2->SetFocus();
    testing::Type(*form_, Key::Enter);
    EXPECT_EQ(log_, (std::vector<std::string>{"group 1 starts", "group 3", "group 1 ends"}));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, ".new  Created!");
}

TEST_F(MainWindowTest, EnterWithShiftOrCtrlPressesNothing)
{
    LogRuns();
    testing::ShowAndActivate(*form_);
    form_->FilenameEdit6->SetFocus();
    testing::Type(*form_, Key::Enter, testing::kShift);
    testing::Type(*form_, Key::Enter, testing::kCtrl);
    EXPECT_TRUE(log_.empty());
}

TEST_F(MainWindowTest, EscDoesNothing)
{
    LogRuns();
    testing::ShowAndActivate(*form_);
    for (TWinControl* target : std::initializer_list<TWinControl*>{form_->BitBtn3, form_->FilenameEdit6,
                                                                    form_->ComboBox1, form_}) {
        target->SetFocus();
        testing::Type(*form_, Key::Escape);
        EXPECT_EQ(form_->ActiveControl(), target);
    }
    Application->ProcessMessages();
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(form_->Visible());
}

TEST_F(MainWindowTest, TabOrder)
{
    testing::ShowAndActivate(*form_);
    const std::vector<TWinControl*> order = {
        form_->FilenameEdit2, form_->FilenameEdit1, form_->BitBtn1,       form_->BitBtn2,
        form_->FilenameEdit3, form_->FilenameEdit4, form_->BitBtn3,       form_->FilenameEdit5,
        form_->FilenameEdit6, form_->BitBtn4,       form_->ComboBox1,     form_->FilenameEdit2};
    form_->FilenameEdit2->SetFocus();
    for (size_t i = 1; i < order.size(); ++i) {
        testing::Type(*form_, Key::Tab);
        EXPECT_EQ(form_->ActiveControl(), order[i]) << "step " << i;
    }
    testing::Type(*form_, Key::Tab, testing::kShift);
    EXPECT_EQ(form_->ActiveControl(), form_->ComboBox1);
}

TEST_F(MainWindowTest, ADisabledFocusedButtonHandsTheFocusToTheWindow)
{
    BoxRecorder recorder;
    LogRuns();
    TWinControl* focusDuringRun = nullptr;
    form_->RunRestoreFromBackup = [&](const std::string&, const std::string&, const LineHook&) {
        log_.push_back("group 1");
        focusDuringRun = form_->ActiveControl();
    };
    testing::ShowAndActivate(*form_);
    form_->BitBtn1->SetFocus();
    testing::Type(*form_, Key::Space);
    EXPECT_EQ(focusDuringRun, form_);
    // the window keeps the focus, so Enter presses the first enabled Start button
    testing::Reactivate(*form_);
    EXPECT_EQ(form_->ActiveControl(), form_);
    form_->BitBtn1->SetEnabled(false);
    testing::Type(*form_, Key::Enter);
    EXPECT_EQ(log_, (std::vector<std::string>{"group 1", "group 2"}));
}

TEST_F(MainWindowTest, TheFieldListKeepsTheChoiceAfterBoxes)
{
    BoxRecorder recorder;
    LogRuns();
    testing::ShowAndActivate(*form_);
    form_->ComboBox1->SetItemIndex(12);
    form_->BitBtn1->Click();  // its completion box opens and closes
    testing::Reactivate(*form_);
    EXPECT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(form_->ComboBox1->Text(), "Телефон aPhone");
}

}  // namespace
}  // namespace tarvel
