#pragma once
// The captions of the window's three repair groups, as the window shows them
// and as the check's report names the repairs. UTF-8.

#include <string_view>

namespace tarvel {

inline constexpr std::string_view kRestoreBackupGroupCaption = "[ Если пропали Доп.Данные -1 ]";
inline constexpr std::string_view kRestoreTableGroupCaption = "[ Если пропали Доп.Данные -2 ]";
inline constexpr std::string_view kRebuildStructGroupCaption = "[ Если пропал файл STRUCT ]";

}  // namespace tarvel
