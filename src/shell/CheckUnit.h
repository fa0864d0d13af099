#pragma once
// The check window: the files a repair would take, the "Проверить" button
// and the report of what each repair would change, in Russian. It runs the
// check engine, which writes no file.

#include <functional>
#include <string>

#include "framework.h"
#include "repairs/check.h"

namespace tarvel {

class TCheckForm : public TForm {
public:
    TCheckForm();
    ~TCheckForm() override;

    TGroupBox* GroupBox1;
    TLabel* Label1;
    TLabel* Label5;
    TFilenameEdit* FilenameEdit1;  // the current IMAGE file
    TBitBtn* BitBtn1;
    TLabel* Label2;
    TFilenameEdit* FilenameEdit2;  // the backup IMAGE file
    TLabel* Label3;
    TFilenameEdit* FilenameEdit3;  // the attribute table
    TLabel* Label4;
    TComboBox* ComboBox1;
    TLabel* Label6;
    TFilenameEdit* FilenameEdit4;  // the old STRUCT file
    TGroupBox* GroupBox2;
    TMemo* Memo1;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;  // the progress of a check
    TBitBtn* BitBtn2;

    void FilenameEdit1Change(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void FormActivate();
    void FormResize();

    // The engine behind "Проверить". Tests put their own here.
    std::function<CheckReport(const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted)>
        RunCheck = [](const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted) {
            return CheckData(request, afterLine, passStarted);
        };

private:
    void CreateControls();
    CheckRequest Request() const;
    // Puts what lies beside the IMAGE file into a field that is empty or
    // still holds what this window put there.
    void FillFromBeside(TFilenameEdit& field, const std::string& found, std::string& filled);

    std::string filledFor_;  // the IMAGE file the fields were last filled for
    std::string filledTable_;
    std::string filledStruct_;
};

}  // namespace tarvel
