#pragma once
// An attribute that no record of the table carries makes the repair from the
// table change nothing: the command line refuses such a name before the run,
// with the closest attribute of the window's field list as a hint.

#include <string>

namespace tarvel {

class TTable;

// The attribute names here are Windows-1251, as the table's names are read.

// The attribute name of the field list closest to a name as typed ("aModel"
// for "Model", "amodel" or "Модель"): letter case aside, by the fewest
// characters to change in the name or in the item's Russian caption.
std::string ClosestListAttribute(const std::string& typedName);

// Walks the open table from its first record. When no record carries the
// attribute (GROUP "Main", NAME the attribute), raises EDatabaseError that
// names the closest attribute of the field list (the message in UTF-8) and
// concerns the table's file.
void RequireAttributeInTable(TTable& table, const std::string& attributeName);

}  // namespace tarvel
