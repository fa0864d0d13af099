// Runs started from the window: nested runs, Exit during them, an error in
// an inner run, and the progress labels of group 3.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Unit1.h"
#include "data/errors.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

using testing::BoxRecorder;

class WindowRunsTest : public ::testing::Test {
protected:
    WindowRunsTest() { shell_.CreateForm(form_); }

    // A fake repair of `lines` lines that presses `next` (through the message
    // queue, as a click arriving during the run) before its second line.
    void Walk(const std::string& name, const LineHook& afterLine, TBitBtn* next, int lines = 3)
    {
        log_.push_back(name + " starts");
        for (int line = 0; line < lines; ++line) {
            if (line == 1 && next)
                testing::Later([next] { next->Click(); });
            afterLine();
            log_.push_back(name + " line " + std::to_string(line));
        }
        log_.push_back(name + " ends");
    }

    testing::Shell shell_{"/usr/bin/tarvel-repair", testing::BoxRecording::Off};
    TForm1* form_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(WindowRunsTest, ExitDuringANestedRunFinishesBothRunsBeforeTheProgramEnds)
{
    BoxRecorder recorder(BoxRecorder::Closing::ByItself);
    form_->RunRestoreFromBackup = [this](const std::string&, const std::string&, const LineHook& afterLine) {
        Walk("1", afterLine, form_->BitBtn2);
    };
    form_->RunRebuildStruct = [this](const std::string&, const std::string&, const LineHook& afterLine) {
        Walk("2", afterLine, form_->BitBtn3);
    };
    form_->FilenameEdit2->SetText("image.001");
    testing::Later([this] { form_->BitBtn1->Click(); });
    Application->Run();  // returns once the program is told to end

    EXPECT_TRUE(Application->Terminated());
    const std::vector<std::string> expected = {"1 starts", "1 line 0", "2 starts", "2 line 0", "2 line 1",
                                               "2 line 2", "2 ends",   "1 line 1", "1 line 2", "1 ends"};
    EXPECT_EQ(log_, expected);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].text, "struct.new  Created!");
    EXPECT_EQ(recorder.boxes[1].text, "image.001.new  Created!");
    for (const auto& box : recorder.boxes) {
        EXPECT_TRUE(box.terminatedWhenShown);
        EXPECT_FALSE(box.forced) << "the completion box waited for the user";
    }
}

// Exit pressed while the last line is processed: the quit request may only
// be taken once the completion box runs its loop; the box still closes by itself.
TEST_F(WindowRunsTest, ExitDuringTheLastLineStillClosesTheCompletionBox)
{
    BoxRecorder recorder(BoxRecorder::Closing::ByItself);
    form_->RunRestoreFromBackup = [this](const std::string&, const std::string&, const LineHook& afterLine) {
        testing::Later([this] { form_->BitBtn3->Click(); });
        afterLine();
    };
    testing::Later([this] { form_->BitBtn1->Click(); });
    Application->Run();

    EXPECT_TRUE(Application->Terminated());
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_FALSE(recorder.boxes[0].forced) << "the completion box waited for the user";
}

TEST_F(WindowRunsTest, AnErrorInAnInnerRunEndsOnlyThatRun)
{
    BoxRecorder recorder;
    form_->RunRestoreFromBackup = [this](const std::string&, const std::string&, const LineHook& afterLine) {
        Walk("1", afterLine, form_->BitBtn2);
    };
    form_->RunRebuildStruct = [this](const std::string&, const std::string&, const LineHook& afterLine) {
        log_.push_back("2 starts");
        afterLine();
        throw EConvertError("'x' is not a valid integer value");
    };
    testing::ShowAndActivate(*form_);
    form_->BitBtn1->Click();

    const std::vector<std::string> expected = {"1 starts", "1 line 0", "2 starts", "1 line 1", "1 line 2", "1 ends"};
    EXPECT_EQ(log_, expected);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].kind, BoxKind::ExceptionReport);
    EXPECT_EQ(testing::MessageOf(recorder.boxes[0]), "'x' is not a valid integer value.");
    EXPECT_EQ(recorder.boxes[1].kind, BoxKind::Message);
    EXPECT_TRUE(form_->BitBtn1->Enabled());
    EXPECT_FALSE(form_->BitBtn2->Enabled());  // the failed group's button stays disabled
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(WindowRunsTest, ARunFromAnotherGroupWaitsForItsBoxInsideTheFirst)
{
    BoxRecorder recorder;
    size_t boxesWhenTheFirstEnds = 0;
    form_->RunRestoreFromBackup = [this](const std::string&, const std::string&, const LineHook& afterLine) {
        Walk("1", afterLine, nullptr);
    };
    form_->RunRebuildStruct = [&](const std::string&, const std::string&, const LineHook& afterLine) {
        Walk("2", afterLine, form_->BitBtn1);
        boxesWhenTheFirstEnds = recorder.boxes.size();
    };
    testing::ShowAndActivate(*form_);
    form_->BitBtn2->Click();
    EXPECT_EQ(boxesWhenTheFirstEnds, 1u);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].text, ".new  Created!");  // group 1's, first
    EXPECT_EQ(log_.back(), "2 ends");
}

TEST_F(WindowRunsTest, GroupThreeShowsItsProgressAndHidesItAtTheEnd)
{
    BoxRecorder recorder;
    std::string attribute, image, shownLine, shownCount, countBeforeFix;
    bool buttonDisabled = false, labelsShown = false;
    form_->OpenTable = [](TTable&, const std::string&) { return true; };
    form_->RunRestoreFromTable = [&](TTable&, const std::string& imageName, const std::string& attributeName,
                                     const TableRunHooks& hooks) {
        image = imageName;
        attribute = attributeName;
        buttonDisabled = !form_->BitBtn4->Enabled();
        labelsShown = form_->Label16->Visible() && form_->Label17->Visible();
        countBeforeFix = form_->Label17->Caption();
        hooks.lineFixed(1);
        hooks.lineWritten("3 ; 000000000102 ; \xCC\xEE\xED\xE8\xF2\xEE\xF0 \xB9" "777 [fixed]");
        shownLine = form_->Label16->Caption();
        shownCount = form_->Label17->Caption();
        return 1;
    };
    testing::ShowAndActivate(*form_);
    form_->FilenameEdit5->SetText("image.001");
    form_->ComboBox1->SetItemIndex(0);
    form_->BitBtn4->Click();

    EXPECT_TRUE(buttonDisabled);
    EXPECT_TRUE(labelsShown);
    EXPECT_EQ(countBeforeFix, "");  // empty until the first fix
    EXPECT_EQ(attribute, "aModel");
    EXPECT_EQ(image, "image.001");
    EXPECT_EQ(shownLine, "3 ; 000000000102 ; Монитор №777 [fixed]");
    EXPECT_EQ(shownCount, "Fixed: 1");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "image.001.new  Created!");
    EXPECT_TRUE(form_->BitBtn4->Enabled());
    EXPECT_FALSE(form_->Label16->Visible());
    EXPECT_FALSE(form_->Label17->Visible());
}

TEST_F(WindowRunsTest, GroupThreeEndsAtOnceWhenTheTableIsNotActiveOrFailsToOpen)
{
    BoxRecorder recorder;
    bool ran = false;
    form_->RunRestoreFromTable = [&](TTable&, const std::string&, const std::string&, const TableRunHooks&) {
        ran = true;
        return 0;
    };
    testing::ShowAndActivate(*form_);
    form_->OpenTable = [](TTable&, const std::string&) { return false; };
    form_->BitBtn4->Click();
    EXPECT_TRUE(recorder.boxes.empty());

    form_->OpenTable = [](TTable&, const std::string&) -> bool { throw EDatabaseError("Table does not exist"); };
    form_->BitBtn4->Click();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(testing::MessageOf(recorder.boxes[0]), "Table does not exist.");

    EXPECT_FALSE(ran);
    EXPECT_TRUE(form_->BitBtn4->Enabled());  // it failed before disabling the button
    EXPECT_TRUE(form_->Label16->Visible() && form_->Label17->Visible());
    EXPECT_EQ(form_->Label16->Caption(), "");
    EXPECT_EQ(form_->Label17->Caption(), "");
}

// A run gives its progress label a caption at every line: the framework
// reads the latest back at once, the screen takes at most one a frame, and
// the last one reaches it once a loop runs after the run.
TEST_F(WindowRunsTest, AProgressLabelShowsACaptionAFrameAndTheLastOneAfterTheRun)
{
    testing::ShowAndActivate(*form_);
    TLabel& label = *form_->Label16;
    label.Show();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::string shown = testing::ShownCaption(label), caption;
    int changes = 0;
    for (int line = 0; line < 3000; ++line) {
        caption = "3 ; " + std::to_string(100000 + line) + " ; Монитор";
        label.SetCaption(caption);
        ASSERT_EQ(label.Caption(), caption);
        Application->ProcessMessages();
        if (testing::ShownCaption(label) != shown) {
            shown = testing::ShownCaption(label);
            ++changes;
        }
    }
    const auto frames = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() / 16;
    EXPECT_LE(changes, frames + 3);
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (testing::ShownCaption(label) != caption && Clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(testing::ShownCaption(label), caption);
}

}  // namespace
}  // namespace tarvel
