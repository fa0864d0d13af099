// The IMAGE line's cuts: which lines each repair and the check take, and the
// pieces each takes from them. "-" stands for a line that does not cut.

#include <gtest/gtest.h>

#include <string>

#include "repairs/image_line.h"

namespace tarvel::image_line {
namespace {

std::string Backup(std::string_view line)
{
    const auto p = CutForBackup(line);
    return p ? std::string(p->key) + "|" + std::string(p->tail) : "-";
}

std::string Outline(std::string_view line)
{
    const auto p = CutForOutline(line);
    return p ? std::string(p->typeText) + "|" + std::string(p->name) : "-";
}

std::string Uno(std::string_view line)
{
    const auto field = UnoField(line);
    if (!field) return "-";
    return std::string(*field) + (UnoLost(*field) ? "|lost" : "");
}

std::string Table(std::string_view line)
{
    const auto p = CutForTable(line);
    return p ? std::string(p->head) + "|" + p->uno + "|" + std::string(p->tail) + "|" + std::string(p->inventoryNumber)
             : "-";
}

TEST(ImageLine, EachRepairCutsALineItsOwnWay)
{
    const struct {
        const char* line;
        const char* backup;
        const char* outline;
        const char* uno;  // with "|lost" for a lost UNO
        const char* table;
        bool tableCannotCut;
    } cases[] = {
        {"4 ; 000000000001 ; Disk \xB9 12", "4 ;|; Disk \xB9 12", "4|Disk \xB9 12", " 000000000001 ",
         "4|000000000001| Disk \xB9 12|12", false},
        {"4 ; 000000000000 ; Disk", "4 ;|; Disk", "4|Disk", " 000000000000 |lost", "-", false},
        // Without " ; " only the table repair refuses the line.
        {"4;000000000001;Disk \xB9" "3", "4;|;Disk \xB9" "3", "4|Disk \xB9" "3", "000000000001", "-", true},
        // A UNO field of another width would cut the name.
        {"4 ; 0000000001 ; Disk \xB9" "1", "4 ;|; Disk \xB9" "1", "4|Disk \xB9" "1", " 0000000001 ", "-", true},
        {"no semicolon \xB9" "1", "-", "-", "-", "-", true},
        {"one ; semicolon", "-", "-", "-", "-", false},
        {"", "-", "-", "-", "-", false},
        // The name runs to the line's end, further ";" included; blanks around the pieces are trimmed.
        {" 1 ; a ; b ; c ", " 1 ;|; b ; c ", "1|b ; c", " a ", "-", false},
        {"2 ;   ; x", "2 ;|; x", "2|x", "   ", "-", false},
        {"3 ;    000123    ; Item \xB9  55 ; end ", "3 ;|; Item \xB9  55 ; end ", "3|Item \xB9  55 ; end",
         "    000123    ", "3|000123| Item \xB9  55 ; end |55 ; end", false},
        // "№" only within the UNO field: the table repair leaves the line alone, and it is no line it cannot cut.
        {"3 ; \xB9" "00000000000 ; x", "3 ;|; x", "3|x", " \xB9" "00000000000 ", "-", false},
        // "№" before the first " ; " only.
        {"\xB9" "7 ; 000000000001 ; x", "\xB9" "7 ;|; x", "\xB9" "7|x", " 000000000001 ", "-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Backup(c.line), c.backup);
        EXPECT_EQ(Outline(c.line), c.outline);
        EXPECT_EQ(Uno(c.line), c.uno);
        EXPECT_EQ(Table(c.line), c.table);
        EXPECT_EQ(TableCannotCut(c.line), c.tableCannotCut);
    }
}

}  // namespace
}  // namespace tarvel::image_line
