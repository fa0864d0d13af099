#include "report/failure_text.h"

namespace tarvel {

namespace {

// Whether a message names the file itself, as the messages that do put it:
// after ": ", at a line's end or before its full stop ("File: other.mdx.").
// A short name may occur inside the message's own words ("e", "found").
bool NamesFile(const std::string& text, const std::string& fileName)
{
    const std::string named = ": " + fileName;
    for (size_t at = text.find(named); at != std::string::npos; at = text.find(named, at + 1)) {
        size_t end = at + named.size();
        if (end < text.size() && text[end] == '.') ++end;
        if (end == text.size() || text[end] == '\n') return true;
    }
    return false;
}

}  // namespace

const char* PartWord(FilePart part)
{
    switch (part) {
    case FilePart::Image: return "image";
    case FilePart::Backup: return "backup";
    case FilePart::Table: return "table";
    case FilePart::OldStruct: return "old STRUCT";
    case FilePart::Result: return "result";
    }
    return "";
}

std::string FailureText(const std::string& reportText, const std::string& fileConcerned,
                        const std::vector<RunFile>& files)
{
    if (fileConcerned.empty() || NamesFile(reportText, fileConcerned)) return reportText;
    std::string shown = fileConcerned;
    for (char& c : shown)  // no byte of a name may steer a terminal
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    for (const RunFile& file : files)
        if (file.name == fileConcerned) return reportText + " (" + PartWord(file.part) + ": " + shown + ")";
    return reportText + " (" + shown + ")";
}

}  // namespace tarvel
