#include "failure_text.h"

namespace tarvel::cli {

std::string FailureText(const std::string& reportText, const std::string& fileConcerned,
                        const std::vector<RunFile>& files)
{
    if (fileConcerned.empty() || reportText.find(fileConcerned) != std::string::npos) return reportText;
    std::string shown = fileConcerned;
    for (char& c : shown)  // no byte of a name may steer a terminal
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    for (const RunFile& file : files)
        if (file.name == fileConcerned) return reportText + " (" + file.part + ": " + shown + ")";
    return reportText + " (" + shown + ")";
}

}  // namespace tarvel::cli
