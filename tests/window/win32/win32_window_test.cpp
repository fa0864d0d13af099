// What the Win32 backend makes of the window: the dialog frame and its
// system menu, the place and the scaled client size, the application window
// that owns it and carries the title and the icon, the field list's rows,
// the pictures in the program's resources.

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
    EXPECT_GT(form_->ScaleFactor(), 0.5);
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

// Moved to a screen of another pixel density, the window lays itself out
// again in fonts of that density: the client area and the controls follow
// the new scale.
TEST(Win32Dpi, TheWindowFollowsTheScreensDensity)
{
    testing::Shell shell("tarvel-repair", testing::BoxRecording::Off);
    TForm1* form = nullptr;
    shell.CreateForm(form);
    testing::ShowAndActivate(*form);
    const HWND window = HandleOf(form);
    const int startDpi = WindowDpi();
    const double startScale = form->ScaleFactor();

    RECT suggested{300, 150, 300 + 900, 150 + 900};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(startDpi * 2, startDpi * 2), reinterpret_cast<LPARAM>(&suggested));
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

    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(startDpi, startDpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_DOUBLE_EQ(form->ScaleFactor(), startScale);
}

}  // namespace
}  // namespace tarvel
