#include "repairs/table_facts.h"

#include "data/dbf_table.h"
#include "data/errors.h"
#include "data/table.h"

namespace tarvel {

namespace {

constexpr uint32_t kAttributeBit = 0x80000000u;

const TStringField& FieldOf(const TTable& table, const TableFile& file, const char* name)
{
    const TStringField* field = file.FindField(name);
    if (!field) throw EDatabaseError(table.Name() + ": Field '" + name + "' not found");
    return *field;
}

// A text of the record test compared with a field's stored bytes: by the
// bytes when only one table text converts to it, else by the conversion.
class ComparedText {
public:
    ComparedText(const CodePageConverter& converter, std::string ansi)
        : converter_(converter), ansi_(std::move(ansi)), byBytes_(converter.OnlyTableForm(ansi_, tableForm_))
    {
    }
    bool Equals(std::string_view stored) const
    {
        return byBytes_ ? stored == tableForm_ : converter_.ToAnsi(stored) == ansi_;
    }

private:
    const CodePageConverter& converter_;
    std::string ansi_;
    std::string tableForm_;
    bool byBytes_;
};

}  // namespace

TableFacts::TableFacts(const TTable& table, const std::string& attributeName) : index_(0)
{
    const TableFile* file = table.OpenTable();
    if (!file) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    const TStringField& unoField = FieldOf(table, *file, "UNO");
    const TStringField& groupField = FieldOf(table, *file, "GROUP");
    const TStringField& nameField = FieldOf(table, *file, "NAME");
    const TStringField& textField = FieldOf(table, *file, "TEXT");
    const CodePageConverter& converter = file->Converter();
    const ComparedText main(converter, "Main");
    const ComparedText attribute(converter, attributeName);
    const ComparedText numberName(converter, "aInumber");

    // Per record number: its UNO's number, and its inventory number's number
    // + 1 (0: none) with the attribute bit.
    index_ = TableIndex(unos_.Add(""));
    std::vector<uint32_t> recordUno(size_t{file->RecordCount()} + 1);
    std::vector<uint32_t> recordFacts(recordUno.size());
    std::string lastStoredUno;
    uint32_t lastUno = 0;
    file->ReadInFileOrder([&](uint32_t recordNumber, std::string_view record) {
        // A group's records mostly lie together: its UNO is converted once.
        const std::string_view storedUno = unoField.StoredText(record);
        if (storedUno != lastStoredUno) {
            lastUno = unos_.Add(converter.ToAnsi(storedUno));
            lastStoredUno.assign(storedUno);
        }
        recordUno[recordNumber] = lastUno;
        uint32_t facts = 0;
        if (main.Equals(groupField.StoredText(record))) {
            const std::string_view name = nameField.StoredText(record);
            if (attribute.Equals(name)) facts |= kAttributeBit;
            if (numberName.Equals(name)) facts |= numbers_.Add(converter.ToAnsi(textField.StoredText(record))) + 1;
        }
        recordFacts[recordNumber] = facts;
    });

    // The walk in tag order. Where FindKey searches the tag's own order, a
    // UNO's key at the start of its only group, after a smaller key, is where
    // FindKey with its text leads.
    ownGroupsKnown_ = file->SearchesInTagOrder();
    unoHasNoKey_.assign(unos_.Size(), 0);
    const size_t width = file->KeyWidth();
    std::string key;
    uint32_t previousUno = TableIndex::kNone;
    for (size_t position = 0; position < file->LiveCount(); ++position) {
        const uint32_t record = file->RecordNumberAt(position);
        const uint32_t uno = recordUno[record];
        const uint32_t facts = recordFacts[record];
        index_.AddRecord(uno, (facts & kAttributeBit) != 0, (facts & ~kAttributeBit) - 1);
        if (uno == previousUno || !ownGroupsKnown_) continue;
        previousUno = uno;
        if (!converter.FromAnsi(std::string_view(unos_.TextOf(uno)).substr(0, width), key)) {
            unoHasNoKey_[uno] = 1;  // FindKey finds no record for it
            continue;
        }
        key.resize(width, ' ');
        if (file->KeyAt(position) != key || (position > 0 && !(file->KeyAt(position - 1) < file->KeyAt(position))))
            ownGroupsKnown_ = false;
    }
    index_.Finish();
    ownGroupsKnown_ = ownGroupsKnown_ && index_.OneGroupEachUno();
}

std::optional<std::string> TableFacts::ConfirmingGroup(std::string_view inventoryNumber) const
{
    const std::optional<uint32_t> number = numbers_.Find(inventoryNumber);
    if (!number) return std::nullopt;
    const uint32_t uno = index_.ConfirmingGroup(*number);
    if (uno == TableIndex::kNone) return std::nullopt;
    return unos_.TextOf(uno);
}

std::optional<bool> TableFacts::OwnGroupConfirms(std::string_view uno, std::string_view inventoryNumber) const
{
    if (!ownGroupsKnown_) return std::nullopt;
    // A UNO no record carries: FindKey finds none, or a record of another UNO,
    // where the walk over the group stops at once.
    const std::optional<uint32_t> unoNumber = unos_.Find(uno);
    if (!unoNumber || unoHasNoKey_[*unoNumber]) return false;
    const std::optional<uint32_t> number = numbers_.Find(inventoryNumber);
    return number && index_.FirstGroupConfirms(*unoNumber, *number);
}

}  // namespace tarvel
