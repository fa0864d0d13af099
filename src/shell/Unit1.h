#pragma once
// The main window: three repair groups, each with its file-name fields and its
// Start button, the field list of group 3, the progress labels and Exit.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/linefile.h"
#include "data/table.h"
#include "framework.h"
#include "repairs/rebuild_struct.h"
#include "repairs/restore_backup.h"
#include "repairs/restore_table.h"

namespace tarvel {

class TForm1 : public TForm {
public:
    TForm1();
    ~TForm1() override;

    TGroupBox* GroupBox1;
    TFilenameEdit* FilenameEdit2;
    TLabel* Label2;
    TFilenameEdit* FilenameEdit1;
    TLabel* Label1;
    TBitBtn* BitBtn1;
    TGroupBox* GroupBox2;
    TBitBtn* BitBtn2;
    TFilenameEdit* FilenameEdit3;
    TLabel* Label3;
    TBitBtn* BitBtn3;
    TFilenameEdit* FilenameEdit4;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label8;
    TLabel* Label7;
    TLabel* Label9;
    std::unique_ptr<TTable> OtherTable;
    TGroupBox* GroupBox3;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TFilenameEdit* FilenameEdit5;
    TFilenameEdit* FilenameEdit6;
    TBitBtn* BitBtn4;
    TLabel* Label14;
    TComboBox* ComboBox1;
    TLabel* Label15;
    TLabel* Label16;
    TLabel* Label17;

    void TextSeek(LineFile& file, int32_t position);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void FormActivate();
    void BitBtn4Click(TObject* Sender);

    // The engines behind the Start buttons. Tests put their own here to drive
    // runs, nested ones included, without real repairs. The real ones also
    // keep what their run did, for the completion message.
    std::function<void(const std::string& imageName, const std::string& backupName, const LineHook& afterLine)>
        RunRestoreFromBackup = [this](const std::string& imageName, const std::string& backupName,
                                      const LineHook& afterLine) {
            restoreBackupCounts_ = RestoreFromBackup(imageName, backupName, afterLine);
        };
    std::function<void(const std::string& imageName, const std::string& oldStructName, const LineHook& afterLine)>
        RunRebuildStruct = [this](const std::string& imageName, const std::string& oldStructName,
                                  const LineHook& afterLine) {
            rebuildStructCounts_ = RebuildStruct(imageName, oldStructName, afterLine);
        };
    // Sets the table's name, opens it and tells whether it is active.
    std::function<bool(TTable& table, const std::string& tableName)> OpenTable;
    std::function<int(TTable& table, const std::string& imageName, const std::string& attributeName,
                      const TableRunHooks& hooks)>
        RunRestoreFromTable = [this](TTable& table, const std::string& imageName, const std::string& attributeName,
                                     const TableRunHooks& hooks) {
            return RestoreFromTableCounted(table, imageName, attributeName, hooks);
        };

private:
    // The exception report's lines under the message, for a failure of the
    // event of sender: the group's files with their fields, and whether its
    // "Пуск!" stays greyed.
    std::string ExplainedFailure(TObject* sender, const std::exception& error);
    int RestoreFromTableCounted(TTable& table, const std::string& imageName, const std::string& attributeName,
                                const TableRunHooks& hooks);
    // What the last real run of each group did; none while it runs, or when
    // the engine was another.
    std::optional<RunCounts> restoreBackupCounts_;
    std::optional<RunCounts> rebuildStructCounts_;
    std::optional<RunCounts> restoreTableCounts_;

    void CreateControls();
    void SetTabOrder();
};

}  // namespace tarvel
