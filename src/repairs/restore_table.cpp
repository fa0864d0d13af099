#include "repairs/restore_table.h"

#include "data/byte_string_hash.h"
#include "data/bytestrings.h"
#include "data/linefile.h"
#include "data/errors.h"
#include "data/table.h"
#include "repairs/image_line.h"
#include "repairs/repair_output.h"
#include "repairs/table_facts.h"
#include "repairs/table_index.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tarvel {

namespace {

constexpr std::string_view kFixedMark = image_line::kFixedMark;
constexpr int kMaxAttributeName = 40;

// An IMAGE line cut as this repair cuts it; a line that does not cut is
// written unchanged.
using LinePieces = image_line::TablePieces;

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
                std::string_view inventoryNumber, GroupFlags& flags)
{
    const RecordFacts facts = ReadRecordFacts(table, attributeName);
    if (facts.isAttribute) flags.hasAttribute = true;
    if (facts.inventoryNumber == inventoryNumber) flags.hasInventoryNumber = true;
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

// What the first pass over a line's own group meets: from the record that
// FindKey gives, while the UNO text stays the line's. The flags only ever get
// set, so the group confirms a line exactly when it holds the attribute and
// the line's inventory number somewhere in that stretch.
struct OwnGroup {
    bool hasAttribute = false;
    std::unordered_set<std::string, ByteStringHash, std::equal_to<>> inventoryNumbers;  // kept only when it has the attribute
};

OwnGroup ReadOwnGroup(TTable& table, const std::string& attributeName, const std::string& uno)
{
    OwnGroup group;
    table.First();
    if (!table.FindKey(uno)) return group;
    std::unordered_set<std::string, ByteStringHash, std::equal_to<>> numbers;
    while (FieldText(table, "UNO") == uno && !table.Eof()) {
        RecordFacts facts = ReadRecordFacts(table, attributeName);
        if (facts.isAttribute) group.hasAttribute = true;
        if (facts.inventoryNumber) numbers.insert(std::move(*facts.inventoryNumber));
        table.Next();
    }
    if (group.hasAttribute) group.inventoryNumbers = std::move(numbers);
    return group;
}

// The table's groups as an index, made at the first line that consults the
// table. A table that cannot be walked to its end that way (a missing field,
// a damaged record) is searched step by step instead for the rest of the run,
// so that its error comes exactly where that search meets it.
class TableGroups {
public:
    TableGroups(TTable& table, const std::string& attributeName) : table_(table), attributeName_(attributeName) {}

    // The first pass for a table that Index() could walk. A UNO met for the
    // first time is searched as the step by step pass does (it stops at the
    // first confirming record); one met again has its group read once and
    // kept, so that many lines of one large group stay cheap. Every record
    // read here was read without failure by that walk.
    bool OwnGroupConfirms(const LinePieces& pieces)
    {
        auto found = ownGroups_.find(pieces.uno);
        if (found == ownGroups_.end()) {
            if (unosSeen_.insert(pieces.uno).second)
                return tarvel::OwnGroupConfirms(table_, attributeName_, pieces);
            found = ownGroups_.emplace(pieces.uno, ReadOwnGroup(table_, attributeName_, pieces.uno)).first;
        }
        const OwnGroup& group = found->second;
        return group.hasAttribute && group.inventoryNumbers.find(pieces.inventoryNumber) != group.inventoryNumbers.end();
    }

    // Null when the table is to be searched step by step.
    const TableFacts* Facts()
    {
        if (!tried_) {
            tried_ = true;
            try {
                facts_.emplace(table_, attributeName_);
            } catch (const Exception&) {
                // Not handled here: the step-by-step search raises it again where it belongs.
            }
        }
        return facts_ ? &*facts_ : nullptr;
    }

private:
    TTable& table_;
    const std::string& attributeName_;
    bool tried_ = false;
    std::optional<TableFacts> facts_;
    // The lines' UNO texts met once, and the own groups of those met again.
    std::unordered_set<std::string, ByteStringHash, std::equal_to<>> unosSeen_;
    std::unordered_map<std::string, OwnGroup, ByteStringHash, std::equal_to<>> ownGroups_;
};

// The UNO of the first group in index order that confirms a line its own
// group does not confirm, in groupUno when the decision is Fixed.
TableLineDecision FindConfirmingGroup(TTable& table, TableGroups& groups, const std::string& attributeName,
                                      const LinePieces& pieces, std::string& groupUno)
{
    const TableFacts* facts = groups.Facts();
    if (!facts) {
        const bool needsFixing = !OwnGroupConfirms(table, attributeName, pieces);
        // The whole table is walked also for a confirmed line, as the step by step repair does.
        const bool found = SecondPass(table, attributeName, pieces, needsFixing, groupUno);
        if (!needsFixing) return TableLineDecision::Confirmed;
        return found ? TableLineDecision::Fixed : TableLineDecision::Unconfirmed;
    }
    const std::optional<bool> own = facts->OwnGroupConfirms(pieces.uno, pieces.inventoryNumber);
    if (own ? *own : groups.OwnGroupConfirms(pieces)) return TableLineDecision::Confirmed;
    const std::optional<std::string> uno = facts->ConfirmingGroup(pieces.inventoryNumber);
    if (!uno) return TableLineDecision::Unconfirmed;
    groupUno = *uno;
    return TableLineDecision::Fixed;
}

// Decides one line and fixes it in place.
TableLineDecision FixLine(TTable& table, TableGroups& groups, const std::string& attributeName, std::string& line)
{
    const std::optional<LinePieces> pieces = image_line::CutForTable(line);
    if (!pieces) return TableLineDecision::NotConsulted;
    std::string groupUno;
    const TableLineDecision decision = FindConfirmingGroup(table, groups, attributeName, *pieces, groupUno);
    if (decision != TableLineDecision::Fixed) return decision;
    std::string fixed(pieces->head);
    fixed.append(image_line::kUnoSeparator).append(groupUno).append(image_line::kUnoEnd);
    fixed.append(pieces->tail).append(kFixedMark);
    line = std::move(fixed);
    return decision;
}

}  // namespace

std::string AttributeName(const std::string& text)
{
    const size_t last = text.find_last_not_of(' ');
    return text.substr(0, last == std::string::npos ? 0 : last + 1);
}

std::string ChosenAttributeName(const std::string& itemText)
{
    const size_t blank = itemText.find(' ');
    const size_t start = blank == std::string::npos ? 0 : blank + 1;
    // An item padded with blanks ("ЗавНомер aZavNum   ") still finds its attribute.
    return AttributeName(itemText.substr(start, kMaxAttributeName));
}

int RestoreFromTable(TTable& table, const std::string& imageName,
                     const std::string& attributeName, const TableRunHooks& hooks)
{
    FileOutput output;
    return RestoreFromTableTo(table, imageName, attributeName, output, hooks);
}

int RestoreFromTableTo(TTable& table, const std::string& imageName, const std::string& attributeName,
                       RepairOutput& output, const TableRunHooks& hooks)
{
    LineFile input;
    input.Bind(imageName);
    input.OpenRead();
    output.Create(ImageOutputName(imageName));
    output.RefuseAmongInputs({&input}, table.FileIdentities());
    TableGroups groups(table, attributeName);
    int count = 0;
    std::string line;
    do {
        input.ReadLine(line);
        if (hooks.lineRead) hooks.lineRead(line);
        const TableLineDecision decision = FixLine(table, groups, attributeName, line);
        if (decision == TableLineDecision::Fixed) {
            ++count;
            if (hooks.lineFixed) hooks.lineFixed(count);
        }
        if (hooks.lineDecided) hooks.lineDecided(decision);
        output.WriteLine(line);
        if (hooks.lineWritten) hooks.lineWritten(line);
    } while (!input.Eof());
    table.Close();
    input.Close();
    output.Close();
    return count;
}

}  // namespace tarvel
