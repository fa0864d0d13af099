#pragma once
// An error's report text with the file it concerns, as the command line and
// the check's reports show it.

#include <string>
#include <vector>

namespace tarvel {

// A file of a run as the user named it, with its part in the run ("image",
// "backup", "result" ...).
struct RunFile {
    const char* part;
    std::string name;
};

// An error's report text followed, on the same line, by the file it concerns
// with that file's part in the run: "File not found. (backup: image.bak)".
// Nothing is added when the error concerns no file or its message names it.
std::string FailureText(const std::string& reportText, const std::string& fileConcerned,
                        const std::vector<RunFile>& files);

}  // namespace tarvel
