#pragma once
// The check's report as text for a person and as one JSON object for scripts.

#include <string>
#include <string_view>

#include "repairs/check.h"

namespace tarvel::cli {

std::string CheckReportText(const CheckRequest& request, const CheckReport& report);
std::string CheckReportJson(const CheckRequest& request, const CheckReport& report);

// The caption of the window's group that runs the repair.
std::string_view GroupCaption(Repair repair);

// Whether a byte is a control character (below blank, or DEL).
bool IsControl(char c);
// A message as a report shows it: control characters as "?", line ends
// kept (the English report indents a message's later lines under its first).
std::string Visible(const std::string& text);
// A file name or attribute as a report shows it: every control character as
// "?", line ends too, so that a name cannot start a line of its own.
std::string VisibleName(const std::string& name);

}  // namespace tarvel::cli
