// The window framework: the application title, the exception report and the
// informational box, the dispatch point, the quit request and the text
// conversions at the window's edge.

#include <stdexcept>
#include <new>
#include <optional>

#include "data/errors.h"
#include "textcodes.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

using testing::BoxRecorder;

struct TitleCase {
    const char* path;
    const char* title;
};

TEST(ApplicationTitle, FromTheExecutablesName)
{
    const TitleCase cases[] = {
        {"/opt/tools/REPAIR", "Repair"},
        {"/opt/fix.data", "fix"},
        {"/x/fix.data.exe", "fix"},
        {"/srv/v2.1/TOOL", "Tool"},
        {"/bin/tarvel-repair", "tarvel-repair"},
        {"REPAIR.EXE", "Repair"},
        {"/bin/РЕМОНТ", "Ремонт"},
        {"/bin/ЁЛКА.exe", "Ёлка"},  // a first letter of two bytes stays whole
#ifdef _WIN32
        {"C:\\Program Files\\Tarvel\\REPAIR.EXE", "Repair"},
        {"C:\\v2.1\\fix.data.exe", "fix"},
#endif
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(ApplicationTitleFromPath(c.path), c.title) << c.path;
}

// This very program's title, as the system names its executable.
TEST(ApplicationTitle, OfThisProgram) { EXPECT_EQ(ApplicationTitleFromPath(Toolkit::ExecutablePath()), "window_tests"); }

class FrameworkTest : public ::testing::Test {
protected:
    testing::Shell shell_{"/opt/tools/REPAIR", testing::BoxRecording::Off};
};

TEST_F(FrameworkTest, DispatchShowsTheErrorInTheReportAndGoesOn)
{
    BoxRecorder recorder;
    bool after = false;
    Application->Dispatch([&] {
        throw EConvertError("'x' is not a valid integer value");
        after = true;
    });
    Application->Dispatch([] { throw std::bad_alloc(); });
    Application->Dispatch([] { throw EInOutError(2); });
    Application->Dispatch([] { throw std::runtime_error("Something else"); });
    EXPECT_FALSE(after);
    ASSERT_EQ(recorder.boxes.size(), 4u);
    const auto& report = recorder.boxes[0];
    EXPECT_EQ(report.kind, BoxKind::ExceptionReport);
    EXPECT_EQ(report.title, "Repair");
    EXPECT_EQ(testing::MessageOf(report), "'x' is not a valid integer value.");
    EXPECT_TRUE(report.stopIcon);
    EXPECT_EQ(report.buttons, 1);
    EXPECT_EQ(testing::MessageOf(recorder.boxes[1]), "Out of memory.");
    EXPECT_EQ(testing::MessageOf(recorder.boxes[2]), "File not found.");
    EXPECT_EQ(testing::MessageOf(recorder.boxes[3]), "Something else.");
    // each explained below, an error the table lacks by the general line
    EXPECT_EQ(testing::ExplanationOf(recorder.boxes[2]).rfind("Файл не найден. ", 0), 0u) << recorder.boxes[2].text;
    EXPECT_EQ(testing::ExplanationOf(recorder.boxes[3]).rfind("Ошибка без объяснения в программе. ", 0), 0u)
        << recorder.boxes[3].text;
}

TEST_F(FrameworkTest, MessageBoxCarriesTheTitleAndNoIcon)
{
    BoxRecorder recorder;
    ShowMessage("/data/Мои данные/image.001.new  Created!");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].kind, BoxKind::Message);
    EXPECT_EQ(recorder.boxes[0].title, "Repair");
    EXPECT_EQ(recorder.boxes[0].text, "/data/Мои данные/image.001.new  Created!");
    EXPECT_FALSE(recorder.boxes[0].stopIcon);
    EXPECT_EQ(recorder.boxes[0].buttons, 1);
}

TEST_F(FrameworkTest, QuitRequestIsTakenByPendingInputAndMessagesCloseByThemselves)
{
    BoxRecorder recorder(BoxRecorder::Closing::ByItself);
    Application->Terminate();
    EXPECT_FALSE(Application->Terminated());  // only posted so far
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    ShowMessage("x  Created!");
    ShowMessage("y  Created!");
    ASSERT_EQ(recorder.boxes.size(), 2u);
    for (const auto& box : recorder.boxes)
        EXPECT_FALSE(box.forced) << box.text;
}

TEST(TextCodes, Windows1251BothWays)
{
    const std::string bytes = "\xCC\xEE\xE4\xE5\xEB\xFC aModel \xB9" "17 \xA8\xB8";
    const std::string text = "Модель aModel №17 Ёё";
    EXPECT_EQ(DecodeWindows1251(bytes), text);
    EXPECT_EQ(EncodeWindows1251(text), bytes);
    EXPECT_EQ(DecodeWindows1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace tarvel
