#pragma once
// The check's report in Russian, for the check window: one paragraph a part,
// the lines of the files quoted as their own text, and the verdict at the end
// naming the main window's group.

#include <cstdint>
#include <functional>
#include <string>

#include "repairs/check.h"

namespace tarvel {

// A count with its noun in the form Russian gives it after that number:
// one ("1 строка", "21 строка"), few ("2 строки", "24 строки") or many
// ("5 строк", "11 строк", "0 строк").
std::string RussianCount(int64_t count, const char* one, const char* few, const char* many);

// The system's 8-bit file-name bytes (names and messages) as UTF-8.
using FileNameText = std::function<std::string(const std::string& bytes)>;

// The report's paragraphs, separated by blank lines, the verdict last; the
// lines end in "\n".
std::string CheckReportRussian(const CheckRequest& request, const CheckReport& report, const FileNameText& shown);

}  // namespace tarvel
