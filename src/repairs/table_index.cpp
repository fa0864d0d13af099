#include "repairs/table_index.h"

#include <algorithm>
#include <bit>

#include "data/table.h"

namespace tarvel {

RecordFacts ReadRecordFacts(TTable& table, const std::string& attributeName)
{
    RecordFacts facts;
    if (table.FieldByName("GROUP").AsString() != "Main") return facts;
    const std::string name = table.FieldByName("NAME").AsString();
    facts.isAttribute = name == attributeName;
    if (name == "aInumber") facts.inventoryNumber = table.FieldByName("TEXT").AsString();
    return facts;
}

void TableIndex::AddRecord(uint32_t uno, bool isAttribute, uint32_t inventoryNumber)
{
    if (uno != groupUno_) {
        EndGroup();
        groupUno_ = uno;
    }
    groupHasRecords_ = true;
    groupHasAttribute_ = groupHasAttribute_ || isAttribute;
    if (inventoryNumber != kNone) groupNumbers_.push_back(inventoryNumber);
}

void TableIndex::EndGroup()
{
    if (!groupHasRecords_) return;  // the walk's start, before its first record
    groupHasRecords_ = false;
    if (groupUno_ >= unoSeen_.size()) unoSeen_.resize(std::max<size_t>(groupUno_ + 1, 2 * unoSeen_.size()), 0);
    const bool first = !unoSeen_[groupUno_];
    unoSeen_[groupUno_] = 1;
    if (!first) oneGroupEachUno_ = false;
    if (groupHasAttribute_)
        for (const uint32_t number : groupNumbers_) {
            if (number >= firstGroup_.size())
                firstGroup_.resize(std::max<size_t>(number + 1, 2 * firstGroup_.size()), kNone);
            if (firstGroup_[number] == kNone) firstGroup_[number] = groupUno_;
            if (first) confirmedPairs_.push_back(Pair(groupUno_, number));
        }
    groupHasAttribute_ = false;
    groupNumbers_.clear();
}

namespace {
uint64_t Mixed(uint64_t pair) { return (pair * 0x9E3779B97F4A7C15ull) ^ (pair >> 29); }
}  // namespace

// The pairs go into a hash table (a free slot holds 0, a pair its value + 1):
// a line asks for one.
void TableIndex::Finish()
{
    EndGroup();
    pairSlots_.assign(std::bit_ceil(std::max<size_t>(16, 2 * confirmedPairs_.size())), 0);
    const size_t mask = pairSlots_.size() - 1;
    for (const uint64_t pair : confirmedPairs_) {
        size_t slot = Mixed(pair) & mask;
        while (pairSlots_[slot] != 0 && pairSlots_[slot] != pair + 1) slot = (slot + 1) & mask;
        pairSlots_[slot] = pair + 1;
    }
    confirmedPairs_ = {};
    unoSeen_ = {};
}

uint32_t TableIndex::ConfirmingGroup(uint32_t inventoryNumber) const
{
    return inventoryNumber < firstGroup_.size() ? firstGroup_[inventoryNumber] : kNone;
}

bool TableIndex::FirstGroupConfirms(uint32_t uno, uint32_t inventoryNumber) const
{
    const uint64_t pair = Pair(uno, inventoryNumber);
    const size_t mask = pairSlots_.size() - 1;
    for (size_t slot = Mixed(pair) & mask;; slot = (slot + 1) & mask) {
        if (pairSlots_[slot] == pair + 1) return true;
        if (pairSlots_[slot] == 0) return false;
    }
}

}  // namespace tarvel
