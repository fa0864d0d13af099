#pragma once
// Restore from the attribute table: an IMAGE line with an inventory number
// after "№" whose own UNO the table does not confirm gets the UNO of the first
// attribute group (in index order) holding that inventory number and the
// chosen attribute, and is marked " [fixed]". Writes ImageOutputName(imageName).

#include <functional>
#include <string>

#include "repairs/output_names.h"

namespace tarvel {

class TTable;
class RepairOutput;

// What the repair decided for one line.
enum class TableLineDecision {
    NotConsulted,  // no " ; " with a 12-character UNO field and "№" after it: written unchanged
    Confirmed,     // its own attribute group confirms it: written unchanged
    Fixed,         // a group confirms it and gave it its UNO
    Unconfirmed,   // no group confirms it: written unchanged
};

struct TableRunHooks {
    std::function<void(int fixedCount)> lineFixed;          // after each fix
    std::function<void(const std::string& line)> lineWritten;  // after every line
    std::function<void(TableLineDecision)> lineDecided = {};  // after every line, before it is written
    // Every line as read from the IMAGE file, before it is decided on; an
    // empty file gives the one empty line the run reads.
    std::function<void(const std::string& line)> lineRead = {};
};

// An attribute name as the user gives it, trailing blanks dropped: no
// attribute name in the table ends in a blank.
std::string AttributeName(const std::string& text);

// The attribute name of a field-list item: the text after its first blank
// (at most 40 characters), trailing blanks dropped.
std::string ChosenAttributeName(const std::string& itemText);

// Runs over an open table: reads imageName, writes ImageOutputName(imageName),
// then closes the table, the input and the output in that order.
// Returns the number of fixed lines.
int RestoreFromTable(TTable& table, const std::string& imageName,
                     const std::string& attributeName, const TableRunHooks& hooks);
// The same with the result's lines going to output.
int RestoreFromTableTo(TTable& table, const std::string& imageName, const std::string& attributeName,
                       RepairOutput& output, const TableRunHooks& hooks);

}  // namespace tarvel
