#pragma once
// The check's report as one JSON object, for scripts.

#include <string>

#include "repairs/check.h"

namespace tarvel {

std::string CheckReportJson(const CheckRequest& request, const CheckReport& report);

}  // namespace tarvel
