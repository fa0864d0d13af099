#pragma once
// An error's report text with the file it concerns, as the command line and
// the check's reports show it.

#include <string>
#include <vector>

namespace tarvel {

// The part a file has in a run, for the commands and the check alike.
enum class FilePart { Image, Backup, Table, OldStruct, Result };

// The part's word in a failure text: "image", "backup", "table", "old STRUCT", "result".
const char* PartWord(FilePart part);

// A file of a run as the user named it, with its part in the run.
struct RunFile {
    FilePart part;
    std::string name;
};

// An error's report text followed, on the same line, by the file it concerns
// with that file's part in the run: "File not found. (backup: image.bak)".
// Nothing is added when the error concerns no file or its message names it.
std::string FailureText(const std::string& reportText, const std::string& fileConcerned,
                        const std::vector<RunFile>& files);

}  // namespace tarvel
