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

}  // namespace tarvel::cli
