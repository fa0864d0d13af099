// The repair searched step by step, as it was first written: the line's own
// group, then the whole table from its first record, for every line. Kept as
// the reference that the indexed engine is held to.

#include "reference_engines.h"

#include "repairs/restore_table.h"

#include "data/bytestrings.h"
#include "data/linefile.h"
#include "data/table.h"

#include <cstdint>
#include <string_view>

namespace tarvel::reference {

namespace {

constexpr std::string_view kSeparator = " ; ";
constexpr std::string_view kUnoEnd = " ;";
constexpr std::string_view kNumberSign = "\xB9";  // "№" in Windows-1251
constexpr std::string_view kFixedMark = " [fixed]";
constexpr int kUnoWidth = 12;
constexpr int64_t kRestOfLine = INT64_MAX;

// An IMAGE line cut into the pieces the repair uses; the tail is the whole
// rest of the line after the UNO field and its " ;", so a fixed long line
// keeps its end.
struct LinePieces {
    std::string head;
    std::string uno;
    std::string tail;
    std::string inventoryNumber;
};

// Cuts a line into its pieces. False for a line that is written unchanged:
// one without " ; ", one whose UNO field is not followed by " ;" right after
// its 12 characters (any other width would cut the name), and one whose tail
// holds no "№".
bool CutLine(const std::string& line, LinePieces& pieces)
{
    const int s = Pos(kSeparator, line);
    if (s == 0) return false;
    const int unoStart = s + static_cast<int>(kSeparator.size());
    if (Copy(line, unoStart + kUnoWidth, 2) != kUnoEnd) return false;
    std::string tail = Copy(line, unoStart + kUnoWidth + 2, kRestOfLine);
    const int sign = Pos(kNumberSign, tail);
    if (sign == 0) return false;
    pieces.head = Copy(line, 1, s - 1);
    pieces.uno = Trim(Copy(line, unoStart, kUnoWidth));
    pieces.inventoryNumber = Trim(Copy(tail, sign + 1, kRestOfLine));
    pieces.tail = std::move(tail);
    return true;
}

std::string FieldText(TTable& table, const char* fieldName)
{
    return table.FieldByName(fieldName).AsString();
}

// What the records of one attribute group seen so far hold for the line.
struct GroupFlags {
    bool hasAttribute = false;
    bool hasInventoryNumber = false;
    bool Confirms() const { return hasAttribute && hasInventoryNumber; }
};

// Applies the record test to the current record.
void TestRecord(TTable& table, const std::string& attributeName,
                const std::string& inventoryNumber, GroupFlags& flags)
{
    if (FieldText(table, "GROUP") != "Main") return;
    const std::string name = FieldText(table, "NAME");
    if (name == attributeName) flags.hasAttribute = true;
    if (name == "aInumber" && FieldText(table, "TEXT") == inventoryNumber)
        flags.hasInventoryNumber = true;
}

// First pass: does the line's own attribute group confirm it?
bool OwnGroupConfirms(TTable& table, const std::string& attributeName, const LinePieces& pieces)
{
    table.First();
    GroupFlags flags;
    if (!table.FindKey(pieces.uno)) return false;
    while (FieldText(table, "UNO") == pieces.uno && !table.Eof()) {
        TestRecord(table, attributeName, pieces.inventoryNumber, flags);
        if (flags.Confirms()) return true;
        table.Next();
    }
    return false;
}

// Second pass: walks the whole table from its first record (also when the
// line needs no fixing, which leaves the table there) and gives the UNO of
// the first group in index order that confirms the line; false when none does.
bool SecondPass(TTable& table, const std::string& attributeName, const LinePieces& pieces,
                bool needsFixing, std::string& groupUno)
{
    table.First();
    GroupFlags flags;
    groupUno.clear();
    while (needsFixing && !table.Eof()) {
        std::string uno = FieldText(table, "UNO");
        if (uno != groupUno) {
            groupUno = std::move(uno);
            flags = GroupFlags{};
        }
        TestRecord(table, attributeName, pieces.inventoryNumber, flags);
        if (flags.Confirms()) return true;
        table.Next();
    }
    return false;
}

// Decides one line and fixes it in place; true when it was fixed.
bool FixLine(TTable& table, const std::string& attributeName, std::string& line)
{
    LinePieces pieces;
    if (!CutLine(line, pieces)) return false;
    const bool needsFixing = !OwnGroupConfirms(table, attributeName, pieces);
    std::string groupUno;
    if (!SecondPass(table, attributeName, pieces, needsFixing, groupUno)) return false;
    line = pieces.head;
    line.append(kSeparator).append(groupUno).append(kUnoEnd).append(pieces.tail).append(kFixedMark);
    return true;
}

}  // namespace

int RestoreFromTable(TTable& table, const std::string& imageName,
                     const std::string& attributeName, const TableRunHooks& hooks)
{
    LineFile output;
    LineFile input;
    output.Bind(ImageOutputName(imageName));
    input.Bind(imageName);
    input.OpenRead();
    output.Create();
    int count = 0;
    std::string line;
    do {
        input.ReadLine(line);
        if (FixLine(table, attributeName, line)) {
            ++count;
            if (hooks.lineFixed) hooks.lineFixed(count);
        }
        output.WriteLine(line);
        if (hooks.lineWritten) hooks.lineWritten(line);
    } while (!input.Eof());
    table.Close();
    input.Close();
    output.Close();
    return count;
}

}  // namespace tarvel::reference
