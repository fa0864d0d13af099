#pragma once
// The attribute groups of the table, walked once in index order: for each
// inventory number, the first group that holds it and the chosen attribute
// (the walk over the whole table that a line needs when its own group does
// not confirm it), and what the first group of each UNO holds (the line's own
// group). UNO texts and inventory numbers are given as numbers 0, 1, 2, ...
// (see KeyTable); a group is a run of records of one UNO text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvel {

class TTable;

// What the record test reads of the current record, field by field as it
// does (GROUP; NAME for "Main"; TEXT for "aInumber"): whether the record
// names the attribute, and its inventory number when it carries one.
struct RecordFacts {
    bool isAttribute = false;
    std::optional<std::string> inventoryNumber;
};
RecordFacts ReadRecordFacts(TTable& table, const std::string& attributeName);

class TableIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The records in index order: the number of the UNO text, and whether the
    // record (GROUP "Main") names the attribute or carries an inventory number.
    // The walk starts with the empty UNO text, whose number is emptyUno.
    explicit TableIndex(uint32_t emptyUno) : groupUno_(emptyUno) {}
    void AddRecord(uint32_t uno, bool isAttribute, uint32_t inventoryNumber = kNone);
    // After the last record.
    void Finish();

    // The UNO of the first group that holds the attribute and the inventory
    // number; kNone when no group does.
    uint32_t ConfirmingGroup(uint32_t inventoryNumber) const;
    // Whether the first group of the UNO holds the attribute and the number
    // (after Finish).
    bool FirstGroupConfirms(uint32_t uno, uint32_t inventoryNumber) const;
    // False when the records of some UNO lie in more than one group.
    bool OneGroupEachUno() const { return oneGroupEachUno_; }

private:
    void EndGroup();
    static uint64_t Pair(uint32_t uno, uint32_t number) { return uint64_t{uno} << 32 | number; }

    uint32_t groupUno_;
    bool groupHasRecords_ = false;
    bool groupHasAttribute_ = false;
    std::vector<uint32_t> groupNumbers_;
    std::vector<uint8_t> unoSeen_;          // by UNO: a group of it has ended
    std::vector<uint32_t> firstGroup_;      // by inventory number: the UNO, or kNone
    std::vector<uint64_t> confirmedPairs_;  // UNO and number of first groups with the attribute (until Finish)
    std::vector<uint64_t> pairSlots_;       // the same as a hash table
    bool oneGroupEachUno_ = true;
};

}  // namespace tarvel
