#pragma once
// The texts that both front ends show of the repairs: the captions of the
// window's three groups (the check's report names the repairs by them), the
// completion message and the count of fixed lines. UTF-8.

#include <string>
#include <string_view>

#include "repairs/run_counts.h"

namespace tarvel {

inline constexpr std::string_view kRestoreBackupGroupCaption = "[ Если пропали Доп.Данные -1 ]";
inline constexpr std::string_view kRestoreTableGroupCaption = "[ Если пропали Доп.Данные -2 ]";
inline constexpr std::string_view kRebuildStructGroupCaption = "[ Если пропал файл STRUCT ]";

// What a repair shows once its result is in place.
inline std::string CompletionMessage(const std::string& outputName) { return outputName + "  Created!"; }

// The completion message with, when the run found nothing to do, a line
// under it that says so. The result is written all the same.
inline std::string CompletionMessage(const std::string& outputName, const RunCounts& counts)
{
    std::string message = CompletionMessage(outputName);
    if (counts.itemLines == 0)
        message += "\nВ файле нет ни одной строки с записью предмета — это IMAGE-файл?";
    else if (counts.changedLines == 0)
        message += "\nНи одна строка не изменена.";
    return message;
}

// The table repair's count of fixed lines.
inline std::string FixedCount(int count) { return "Fixed: " + std::to_string(count); }

}  // namespace tarvel
