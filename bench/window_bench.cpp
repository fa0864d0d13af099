// Times a repair started from the real main window, or a check from the
// check window, on the benchmark data of a folder (see make_bench_data): the
// fields are filled, the Start button is clicked, and the run ends when its
// completion box opens (the box is closed at once), the check when its click
// returns with the report. Every line goes through the window's per-line
// work: pending input processed, and in group 3 and in the check window the
// line shown in the progress label.
//
// Usage: bench_window_bench backup|struct|table|check FOLDER
// Prints: repair window seconds peak-KiB
// Runs on either backend: Qt on any platform (QT_QPA_PLATFORM=offscreen, or
// xcb under xvfb-run), Win32 on Windows or under Wine.

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "CheckUnit.h"
#include "Unit1.h"
#include "framework.h"

namespace {

using namespace tarvel;
using Clock = std::chrono::steady_clock;

long PeakKiB()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// Lets the window reach the screen before the clock starts.
void SettleWindow()
{
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TBitBtn* FillFields(TForm1& form, const std::string& repair, const std::string& folder)
{
    const std::string image = folder + "/image.txt";
    if (repair == "backup") {
        form.FilenameEdit2->SetText(image);
        form.FilenameEdit1->SetText(folder + "/backup.txt");
        return form.BitBtn1;
    }
    if (repair == "struct") {
        form.FilenameEdit3->SetText(image);
        form.FilenameEdit4->SetText(folder + "/struct.old");
        return form.BitBtn2;
    }
    if (repair == "table") {
        form.FilenameEdit5->SetText(image);
        form.FilenameEdit6->SetText(folder + "/other.dbf");
        form.ComboBox1->SetItemIndex(0);  // "Модель aModel"
        return form.BitBtn4;
    }
    return nullptr;
}

TBitBtn* FillCheckFields(TCheckForm& form, const std::string& folder)
{
    form.FilenameEdit1->SetText(folder + "/image.txt");
    form.FilenameEdit2->SetText(folder + "/backup.txt");
    form.FilenameEdit3->SetText(folder + "/other.dbf");
    form.FilenameEdit4->SetText(folder + "/struct.old");
    form.ComboBox1->SetItemIndex(0);
    return form.BitBtn1;
}

}  // namespace

int main(int argc, char** argv)
{
    Toolkit toolkit(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " backup|struct|table|check FOLDER\n";
        return 2;
    }
    const std::string repair = argv[1];
    const std::string folder = FromFileNameBytes(argv[2]);

    const bool check = repair == "check";
    TApplication application("/usr/bin/tarvel-repair", check ? ProgramPicture::Check : ProgramPicture::Repair);
    TBitBtn* start = nullptr;
    TForm* window = nullptr;
    if (check) {
        TCheckForm* form = nullptr;
        application.CreateForm(form);
        start = FillCheckFields(*form, folder);
        window = form;
    } else {
        TForm1* form = nullptr;
        application.CreateForm(form);
        start = FillFields(*form, repair, folder);
        window = form;
    }
    if (!start) {
        std::cerr << "unknown repair " << repair << '\n';
        return 2;
    }
    window->ShowForm();
    SettleWindow();

    auto finished = Clock::time_point::min();
    bool failed = false;
    SetModalBoxObserver([&](const ModalBoxInfo& box) {
        if (finished == Clock::time_point::min())
            finished = Clock::now();
        if (box.kind == BoxKind::ExceptionReport) {
            failed = true;
            std::cerr << box.text << '\n';
        }
        return ModalBoxClosing{};
    });
    const auto started = Clock::now();
    start->Click();
    if (check && finished == Clock::time_point::min())
        finished = Clock::now();
    SetModalBoxObserver(nullptr);
    if (failed || finished == Clock::time_point::min())
        return 1;

    const double seconds = std::chrono::duration<double>(finished - started).count();
    std::printf("%s window %.3f %ld\n", repair.c_str(), seconds, PeakKiB());
    return 0;
}
