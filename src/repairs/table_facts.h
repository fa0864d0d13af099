#pragma once
// What the repair from the table needs to know of the whole table, read in
// one pass over its records' bytes (in file order, the fields found once and
// the compared texts taken in the table's code page) and then walked in tag
// order: for an inventory number, the first attribute group that confirms it;
// for a line's UNO and number, whether the group FindKey leads to confirms it.
// A line then costs a look-up or two.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "repairs/table_index.h"
#include "repairs/text_ids.h"

namespace tarvel {

class TTable;

class TableFacts {
public:
    // Reads the open table; raises EDatabaseError for a missing field (as
    // FieldByName does) and what the table raises for a failed read.
    TableFacts(const TTable& table, const std::string& attributeName);

    // The UNO text of the first group in tag order that confirms a line with
    // this inventory number; none when none does.
    std::optional<std::string> ConfirmingGroup(std::string_view inventoryNumber) const;
    // Whether the line's own group confirms it; none when the walk cannot
    // tell which group FindKey leads to (keys not listed in byte order, a UNO
    // in more than one group, a key other than its record's UNO): the line is
    // then searched for.
    std::optional<bool> OwnGroupConfirms(std::string_view uno, std::string_view inventoryNumber) const;

private:
    TextIds unos_;     // the UNO texts, as the table gives them
    TextIds numbers_;  // the inventory numbers of records named "aInumber"
    TableIndex index_;
    bool ownGroupsKnown_ = false;
    std::vector<uint8_t> unoHasNoKey_;  // by UNO: it has no form in the table's code page
};

}  // namespace tarvel
