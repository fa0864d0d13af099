#pragma once
// The check window: the files a repair would take, the "Проверить" button
// and the report of what is wrong and what to do, in Russian. The check
// writes no file; "Исправить" then runs the plan's steps through the main
// window's engines, writing what its groups write.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/table.h"
#include "framework.h"
#include "repairs/check.h"
#include "repairs/rebuild_struct.h"
#include "repairs/restore_backup.h"
#include "repairs/restore_table.h"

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
    TLabel* Label9;  // the progress of a check or a repair
    TBitBtn* BitBtn2;
    TLabel* Label10;   // the backup offered from beside the IMAGE
    TBitBtn* BitBtn5;  // "Взять": takes it
    TBitBtn* BitBtn3;  // "Исправить": runs the plan's steps
    TBitBtn* BitBtn4;  // "Показать в папке": the written files in the file manager

    void FilenameEdit1Change(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void BitBtn4Click(TObject* Sender);
    void BitBtn5Click(TObject* Sender);
    void FormActivate();
    void FormResize();

    // The engine behind "Проверить". Tests put their own here.
    std::function<CheckReport(const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted)>
        RunCheck = [](const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted) {
            return CheckData(request, afterLine, passStarted);
        };

    // The engines behind "Исправить", the main window's. Tests put their own here.
    std::function<void(const std::string& imageName, const std::string& backupName, const LineHook& afterLine)>
        RunRestoreFromBackup = RestoreFromBackup;
    std::function<void(const std::string& imageName, const std::string& oldStructName, const LineHook& afterLine)>
        RunRebuildStruct = RebuildStruct;
    std::function<int(TTable& table, const std::string& imageName, const std::string& attributeName,
                      const TableRunHooks& hooks)>
        RunRestoreFromTable = RestoreFromTable;
    // Shows written files in the file manager. Tests put their own here.
    std::function<void(const std::vector<std::string>& fileNames)> ShowFiles = ShowInFileManager;

private:
    void CreateControls();
    // The report and the buttons that follow from the last check.
    void ShowReport();
    // The files "Исправить" writes, as the window names them.
    std::vector<std::string> FilesToWrite() const;
    bool AskToWrite(const std::vector<std::string>& files);
    void RepairImage(const ImageStep& step);
    void RebuildStructFile();
    CheckRequest Request() const;
    // Puts what lies beside the IMAGE file into a field that is empty or
    // still holds what this window put there.
    void FillFromBeside(TFilenameEdit& field, const std::string& found, std::string& filled);

    std::string filledFor_;  // the IMAGE file the fields were last filled for
    std::string filledTable_;
    std::string filledStruct_;

    // The last check: what it was asked and what it found.
    std::optional<CheckRequest> checked_;
    CheckReport report_;
    std::vector<std::string> written_;  // by the last "Исправить"
    std::unique_ptr<TTable> OtherTable;
};

}  // namespace tarvel
