#include "repairs/attribute_presence.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "data/ansi_text.h"
#include "data/errors.h"
#include "data/table.h"
#include "repairs/field_list.h"
#include "repairs/restore_table.h"
#include "repairs/table_index.h"

namespace tarvel {

namespace {

// UTF-8 text as characters with the letter case of Latin and Russian letters
// folded; a broken sequence is taken byte by byte.
std::u32string Folded(std::string_view text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t c = byte;
        if (byte >= 0xC0 && byte < 0xE0 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            c = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            i += 1;
        }
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        else if (c >= U'А' && c <= U'Я') c += U'а' - U'А';
        else if (c == U'Ё') c = U'ё';
        out += c;
    }
    return out;
}

// The characters to insert, remove or replace to turn one text into the other.
size_t EditDistance(const std::u32string& a, const std::u32string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string ClosestListAttribute(const std::string& typedName)
{
    const std::u32string typed = Folded(AnsiToUtf8(typedName));
    std::string closest;
    size_t best = std::numeric_limits<size_t>::max();
    for (const std::string_view item : kFieldListItems) {
        const size_t blank = item.find(' ');
        const std::string attribute = ChosenAttributeName(std::string(item));
        const size_t distance = std::min(EditDistance(typed, Folded(attribute)),
                                         EditDistance(typed, Folded(item.substr(0, blank))));
        if (distance < best) {  // the first of equals, in the list's order
            best = distance;
            closest = attribute;
        }
    }
    return closest;
}

void RequireAttributeInTable(TTable& table, const std::string& attributeName)
{
    for (table.First(); !table.Eof(); table.Next())
        if (ReadRecordFacts(table, attributeName).isAttribute) return;
    std::string message = "No record of the table carries the attribute '" + AnsiToUtf8(attributeName) + "'";
    const std::string closest = ClosestListAttribute(attributeName);
    if (closest != attributeName) message += "; the closest attribute of the field list is " + closest;
    EDatabaseError error(message + '.');
    error.SetFileConcerned(table.TableName());
    throw error;
}

}  // namespace tarvel
