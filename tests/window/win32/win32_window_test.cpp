// What the Win32 backend makes of the window: the dialog frame and its
// system menu, the place and the scaled client size, the application window
// that owns it and carries the title and the icon, the field list's rows,
// the pictures in the program's resources.

#include <vector>

#include "Unit1.h"
#include "native_control.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

class Win32WindowTest : public ::testing::Test {
protected:
    Win32WindowTest() { shell_.CreateForm(form_); }

    int Scaled(int design) const { return static_cast<int>(design * form_->ScaleFactor() + 0.5); }

    testing::Shell shell_{"C:\\Program Files\\Tarvel\\TARVEL-REPAIR.EXE", testing::BoxRecording::Off};
    TForm1* form_ = nullptr;
};

TEST_F(Win32WindowTest, DialogFrameAtItsPlace)
{
    testing::ShowAndActivate(*form_);
    const HWND window = HandleOf(form_);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);  // no icon in the caption

    const HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    // (Wine adds an item of its own, "About Wine", which Windows has not)
    for (UINT command : {SC_MOVE, SC_CLOSE})
        EXPECT_NE(GetMenuState(menu, command, MF_BYCOMMAND), static_cast<UINT>(-1)) << command;
    for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        EXPECT_EQ(GetMenuState(menu, command, MF_BYCOMMAND), static_cast<UINT>(-1)) << command;

    RECT frame, client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    EXPECT_EQ(frame.left, 265);
    EXPECT_EQ(frame.top, 133);
    EXPECT_EQ(client.right, Scaled(555));
    EXPECT_EQ(client.bottom, Scaled(523));
    // the tests' Wine prefix stands DejaVu Sans in for "MS Sans Serif": its
    // text is 13 pixels high, the design's own scale
    EXPECT_DOUBLE_EQ(form_->ScaleFactor(), 1.0);
}

TEST_F(Win32WindowTest, TheApplicationWindowOwnsTheMainWindowWithTheTitleAndIcon)
{
    testing::ShowAndActivate(*form_);
    const HWND application = ApplicationWindow();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(GetWindow(HandleOf(form_), GW_OWNER), application);
    wchar_t caption[64] = {};
    GetWindowTextW(application, caption, 64);
    EXPECT_EQ(Utf8(caption), "Tarvel-repair");
    EXPECT_TRUE(IsWindowVisible(application));  // the taskbar entry
    EXPECT_NE(SendMessageW(application, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(application, WM_GETICON, ICON_SMALL, 0), 0);
    // Windows may shut down or log off: both windows answer yes
    for (HWND window : {application, HandleOf(form_)})
        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
}

TEST_F(Win32WindowTest, PicturesInTheResources)
{
    for (const wchar_t* name :
         {L"MAINICON", L"PICTURE_TICK", L"PICTURE_TICKDISABLED", L"PICTURE_CROSS", L"PICTURE_FOLDER"}) {
        for (int size : {16, 32}) {
            const HICON icon = ResourceIcon(name, size);
            EXPECT_NE(icon, nullptr) << Utf8(name) << ' ' << size;
            if (icon)
                DestroyIcon(icon);
        }
    }
}

// Notes the first resource name it is given and stops the listing (a
// function of its own: on x86 a callback has the system's calling convention).
BOOL CALLBACK NoteFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    *reinterpret_cast<std::wstring*>(found) = IS_INTRESOURCE(name) ? L"#" : name;
    return FALSE;
}

// Explorer, the Start menu and the list of installed programs show the first
// icon of the program file: it must be the program icon.
TEST_F(Win32WindowTest, ProgramIconIsTheFilesFirstIcon)
{
    std::wstring first;
    EnumResourceNamesW(nullptr, RT_GROUP_ICON, NoteFirstName, reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(Utf8(first.c_str()), "MAINICON");
}

TEST_F(Win32WindowTest, FieldListDropsDownEightRows)
{
    testing::ShowAndActivate(*form_);
    const HWND list = HandleOf(form_->ComboBox1);
    EXPECT_EQ(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0), Scaled(13));
    SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(list, &info));
    RECT rows;
    GetClientRect(info.hwndList, &rows);
    EXPECT_EQ(rows.bottom / Scaled(13), 8);
    RECT field, dropped;
    GetWindowRect(list, &field);
    GetWindowRect(info.hwndList, &dropped);
    EXPECT_GE(dropped.top, field.bottom - 1);  // below the field
    SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(Win32WindowTest, TheFocusedStartButtonDisabledHandsTheFocusToTheWindow)
{
    testing::ShowAndActivate(*form_);
    form_->BitBtn2->SetFocus();
    ASSERT_EQ(form_->ActiveControl(), form_->BitBtn2);
    form_->BitBtn2->SetEnabled(false);
    EXPECT_EQ(GetFocus(), HandleOf(form_));
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

// Captions given within a frame wait for it to pass; the last one reaches
// the screen, at the latest when pending input is next processed after it.
TEST(Win32Label, TheLastCaptionReachesTheScreen)
{
    testing::Shell shell("tarvel-repair", testing::BoxRecording::Off);
    TForm1* form = nullptr;
    shell.CreateForm(form);
    testing::ShowAndActivate(*form);
    form->Label16->Show();
    for (int line = 1; line <= 1000; ++line) {
        form->Label16->SetCaption("line " + std::to_string(line));
        Application->ProcessMessages();
    }
    EXPECT_EQ(form->Label16->Caption(), "line 1000");
    Sleep(40);
    Application->ProcessMessages();
    wchar_t shown[64] = {};
    GetWindowTextW(HandleOf(form->Label16), shown, 64);
    EXPECT_EQ(Utf8(shown), "line 1000");
    RECT label;
    GetClientRect(HandleOf(form->Label16), &label);
    EXPECT_GE(label.right, TextExtent(form->Label16->Native().font, L"line 1000").cx);
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

// The window on the screen, told that it moved to a screen of another pixel
// density, at the place the system suggests.
class Win32Dpi : public ::testing::Test {
protected:
    Win32Dpi()
    {
        shell_.CreateForm(form_);
        testing::ShowAndActivate(*form_);
        startDpi_ = WindowDpi();
    }

    void MoveTo(int dpi, RECT suggested)
    {
        SendMessageW(HandleOf(form_), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }

    testing::Shell shell_{"tarvel-repair", testing::BoxRecording::Off};
    TForm1* form_ = nullptr;
    int startDpi_ = 0;
};

// Moved to a screen of another pixel density, the window lays itself out
// again in fonts of that density: the client area and the controls follow
// the new scale.
TEST_F(Win32Dpi, TheWindowFollowsTheScreensDensity)
{
    TForm1* form = form_;
    const HWND window = HandleOf(form);
    const int startDpi = startDpi_;
    const double startScale = form->ScaleFactor();

    const RECT suggested{300, 150, 300 + 900, 150 + 900};
    MoveTo(startDpi * 2, suggested);
    const double scale = form->ScaleFactor();
    EXPECT_GT(scale, startScale * 1.5);
    const auto scaled = [scale](int design) { return static_cast<int>(design * scale + 0.5); };
    RECT client, frame, field;
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    EXPECT_EQ(client.right, scaled(555));
    EXPECT_EQ(client.bottom, scaled(523));
    EXPECT_EQ(frame.left, 300);
    EXPECT_EQ(frame.top, 150);
    GetWindowRect(HandleOf(form->FilenameEdit1), &field);
    EXPECT_EQ(field.right - field.left, scaled(385));
    RECT label;
    GetClientRect(HandleOf(form->Label9), &label);
    EXPECT_GE(label.right, TextExtent(form->Label9->Native().font, Wide(form->Label9->Caption())).cx);
    EXPECT_EQ(SendMessageW(HandleOf(form->ComboBox1), CB_GETITEMHEIGHT, 0, 0), scaled(13));

    MoveTo(startDpi, suggested);
    EXPECT_DOUBLE_EQ(form->ScaleFactor(), startScale);
}

// The rows a drop-down list shows when dropped, and whether it opens below
// its field; the list is closed again.
struct DroppedList {
    int rows = 0;
    int leftOver = 0;  // pixels of a row cut off
    bool belowTheField = false;
};

DroppedList DropDown(HWND box)
{
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    DroppedList dropped;
    if (GetComboBoxInfo(box, &info)) {
        const int row = static_cast<int>(SendMessageW(box, CB_GETITEMHEIGHT, 0, 0));
        RECT inside, list, field;
        GetClientRect(info.hwndList, &inside);
        GetWindowRect(info.hwndList, &list);
        GetWindowRect(box, &field);
        dropped = {inside.bottom / row, inside.bottom % row, list.top >= field.bottom - 1};
    }
    SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
    return dropped;
}

// At every scale the window takes on Windows (text heights of 11 to 26
// pixels: 100 % to 200 %), whatever height the system gives the field for
// its font, the field list drops down 8 whole rows, each as high as the text;
// each step here goes to a smaller scale than the last.
TEST_F(Win32Dpi, TheFieldListDropsDownEightRowsAtEveryScale)
{
    const HWND list = HandleOf(form_->ComboBox1);
    const RECT suggested{0, 0, 1200, 1000};
    std::vector<int> textHeights;
    // the window's 8 points are a pixel more of font size every 9 pixels per
    // inch: 23 pixels (207 per inch) give 26 pixels of text, 10 give 11
    for (int dpi = 23 * 9; dpi >= 10 * 9; dpi -= 9) {
        MoveTo(dpi, suggested);
        const int text = TextHeight(form_->Native().font);
        textHeights.push_back(text);
        EXPECT_EQ(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0), text) << dpi << " dpi";
        const DroppedList dropped = DropDown(list);
        EXPECT_EQ(dropped.rows, 8) << dpi << " dpi, text " << text << " px";
        EXPECT_EQ(dropped.leftOver, 0) << dpi << " dpi, text " << text << " px";
        EXPECT_TRUE(dropped.belowTheField) << dpi << " dpi";
    }
    EXPECT_GE(textHeights.front(), 26);
    EXPECT_LE(textHeights.back(), 11);
    MoveTo(startDpi_, suggested);
    EXPECT_EQ(DropDown(list).rows, 8);
}

}  // namespace
}  // namespace tarvel
