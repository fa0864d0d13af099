#pragma once
// Windows drops the blanks and dots that end a file name: "image.001 " and
// "image.001." open image.001. A result named after such a name would keep
// them in the middle ("image.001 .new"), where the system keeps them.

#include <string>

namespace tarvel {

// On Windows, the name without the blanks and dots that end it when both
// lead to the same existing file; otherwise, and always elsewhere (where
// "image.001 " is a name of its own), the name as it is. A folder part is
// never touched.
std::string WithoutDroppedEnd(const std::string& name);

}  // namespace tarvel
