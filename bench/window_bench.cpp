// Times a repair started from the real main window on the benchmark data of
// a folder (see make_bench_data): the fields are filled, the Start button is
// clicked, and the run ends when its completion box opens (the box is closed
// at once). Every line goes through the window's per-line work: pending input
// processed, and in group 3 the line shown in the progress label.
//
// Usage: bench_window_bench backup|struct|table FOLDER
// Prints: repair window seconds peak-KiB
// Runs on any Qt platform: QT_QPA_PLATFORM=offscreen, or xcb under xvfb-run.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <iostream>
#include <string>

#include "Unit1.h"
#include "framework.h"
#include "native_control.h"

namespace {

using namespace tarvel;

// Lets the window reach the screen before the clock starts.
void SettleWindow()
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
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

}  // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " backup|struct|table FOLDER\n";
        return 2;
    }
    const std::string repair = argv[1];
    const std::string folder = FromFileNameBytes(argv[2]);

    TApplication application("/usr/bin/tarvel-repair");
    TForm1* form = nullptr;
    application.CreateForm(form);
    TBitBtn* start = FillFields(*form, repair, folder);
    if (!start) {
        std::cerr << "unknown repair " << repair << '\n';
        return 2;
    }
    form->ShowForm();
    SettleWindow();

    QElapsedTimer clock;
    qint64 runNanoseconds = -1;
    bool failed = false;
    SetModalBoxObserver([&](const ModalBoxInfo& box) {
        if (runNanoseconds < 0)
            runNanoseconds = clock.nsecsElapsed();
        if (box.kind == BoxKind::ExceptionReport) {
            failed = true;
            std::cerr << box.text << '\n';
        }
        return ModalBoxClosing{};
    });
    clock.start();
    start->Click();
    SetModalBoxObserver(nullptr);
    if (failed || runNanoseconds < 0)
        return 1;

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s window %.3f %ld\n", repair.c_str(), static_cast<double>(runNanoseconds) / 1e9, usage.ru_maxrss);
    return 0;
}
