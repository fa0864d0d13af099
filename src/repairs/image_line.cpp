#include "repairs/image_line.h"

#include <algorithm>
#include <utility>

#include "data/bytestrings.h"

namespace tarvel::image_line {

namespace {

// Where the first two ";" of a line stand, when it holds two.
std::optional<std::pair<size_t, size_t>> FirstTwoSemicolons(std::string_view line)
{
    const size_t first = line.find(';');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = line.find(';', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    return std::pair{first, second};
}

}  // namespace

std::optional<BackupPieces> CutForBackup(std::string_view line)
{
    const auto at = FirstTwoSemicolons(line);
    if (!at) return std::nullopt;
    return BackupPieces{line.substr(0, at->first + 1), line.substr(at->second)};
}

std::optional<OutlinePieces> CutForOutline(std::string_view line)
{
    const auto at = FirstTwoSemicolons(line);
    if (!at) return std::nullopt;
    return OutlinePieces{TrimView(line.substr(0, at->first)), TrimView(line.substr(at->second + 1))};
}

std::optional<std::string_view> UnoField(std::string_view line)
{
    const auto at = FirstTwoSemicolons(line);
    if (!at) return std::nullopt;
    return line.substr(at->first + 1, at->second - at->first - 1);
}

bool UnoLost(std::string_view unoField)
{
    const std::string_view uno = TrimView(unoField);
    return !uno.empty() && uno.find_first_not_of('0') == std::string_view::npos;
}

std::optional<TablePieces> CutForTable(std::string_view line)
{
    const size_t s = line.find(kUnoSeparator);
    if (s == std::string_view::npos) return std::nullopt;
    const size_t unoStart = s + kUnoSeparator.size();
    // Any other width would cut the name.
    if (line.substr(std::min(line.size(), unoStart + kUnoWidth), kUnoEnd.size()) != kUnoEnd) return std::nullopt;
    const std::string_view tail = line.substr(unoStart + kUnoWidth + kUnoEnd.size());
    const size_t sign = tail.find(kNumberSign);
    if (sign == std::string_view::npos) return std::nullopt;
    return TablePieces{line.substr(0, s), std::string(TrimView(line.substr(unoStart, kUnoWidth))), tail,
                       TrimView(tail.substr(sign + kNumberSign.size()))};
}

bool TableCannotCut(std::string_view line)
{
    const size_t s = line.find(kUnoSeparator);
    if (s == std::string_view::npos) return line.find(kNumberSign) != std::string_view::npos;
    const size_t unoStart = s + kUnoSeparator.size();
    if (line.find(kNumberSign, unoStart) == std::string_view::npos) return false;
    return line.substr(std::min(line.size(), unoStart + kUnoWidth), kUnoEnd.size()) != kUnoEnd;
}

}  // namespace tarvel::image_line
