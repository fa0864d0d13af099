#pragma once
// The check's report as text for a person, in English, for the command line.

#include <string>

#include "repairs/check.h"

namespace tarvel {

std::string CheckReportText(const CheckRequest& request, const CheckReport& report);

}  // namespace tarvel
