#pragma once
// The names the repairs give their results, beside their inputs; the front
// ends name a result by them too.

#include <string>
#include <string_view>

namespace tarvel {

// The result of the repairs of the IMAGE file (from a backup, from the
// table): the IMAGE file's name followed by ".new", without the blanks and
// dots that Windows drops from the name's end.
std::string ImageOutputName(const std::string& imageName);

inline constexpr std::string_view kStructOutputFileName = "struct.new";

// The rebuilt STRUCT file: kStructOutputFileName in the IMAGE file's folder.
std::string StructOutputName(const std::string& imageName);

}  // namespace tarvel
