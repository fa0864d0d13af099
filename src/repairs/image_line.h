#pragma once
// The IMAGE line as the repairs and the check read it: "type ; UNO ; name",
// Windows-1251 bytes. Each repair cuts a line its own way, and each way is
// written here once: a cut gives the pieces it takes from a line, or nothing
// when the line does not cut that way (the repair then leaves it alone or
// out, as the repair says).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel::image_line {

// The blanks and ";" before the UNO field, as the table repair cuts and writes them.
inline constexpr std::string_view kUnoSeparator = " ; ";
// What follows the UNO field's characters right after them.
inline constexpr std::string_view kUnoEnd = " ;";
// The UNO field's width in characters.
inline constexpr size_t kUnoWidth = 12;
// "№" in Windows-1251: the inventory number follows it.
inline constexpr std::string_view kNumberSign = "\xB9";
// What each IMAGE repair appends to a line it changes.
inline constexpr std::string_view kRestoredMark = " ***";
inline constexpr std::string_view kFixedMark = " [fixed]";

// The backup repair's cut, at the first two ";": key is the record type with
// its blanks and the first ";"; tail is the second ";" and all after it.
struct BackupPieces {
    std::string_view key;
    std::string_view tail;
};
std::optional<BackupPieces> CutForBackup(std::string_view line);

// The outline's cut, at the first two ";": the record type's text before the
// first and the name after the second (further ";" included), both trimmed.
struct OutlinePieces {
    std::string_view typeText;
    std::string_view name;
};
std::optional<OutlinePieces> CutForOutline(std::string_view line);

// The text between the first two ";", untrimmed: a line has it exactly when
// the backup repair and the outline cut it.
std::optional<std::string_view> UnoField(std::string_view line);

// Whether a UNO field holds a lost UNO: nothing but zeros, blanks aside.
bool UnoLost(std::string_view unoField);

// The table repair's cut: head before the first " ; ", the 12 characters after
// it as the UNO (trimmed: the table's key), the " ;" right after them, and as
// tail the whole rest of the line, which holds "№" and the inventory number
// after it (trimmed). A fixed line is head, " ; ", the group's UNO, " ;" and
// tail, so that a long line keeps its end.
struct TablePieces {
    std::string_view head;
    std::string uno;
    std::string_view tail;
    std::string_view inventoryNumber;
};
std::optional<TablePieces> CutForTable(std::string_view line);

// Whether a line with "№" is one the table repair cannot cut: it has no
// " ; ", or "№" follows the first " ; " but the UNO field after it is not
// 12 characters followed by " ;".
bool TableCannotCut(std::string_view line);

}  // namespace tarvel::image_line
