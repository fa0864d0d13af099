#pragma once
// The file name that a file-name field's text yields, and where its browse
// button starts the file-open dialog.

#include <string>

#include "framework.h"

namespace tarvel {

// The file name that a field's text yields: the text when it names an
// existing file, else the text without its surrounding blanks when that does,
// else the text's first command-line item.
std::string FileNameOfText(const std::string& text);
// The first item of a text read the way a command line is split.
std::string FirstCommandLineItem(const std::string& text);
// Not empty and free of < > [ ] | and the double quote.
bool IsWellFormedFileName(const std::string& name);
// Where a browse from a field with this file name starts.
BrowseStart BrowseStartFor(const std::string& fileName, const std::string& lastFolder);
// A picked name as it goes into the field: in double quotes when it holds a
// blank and does not already start with one.
std::string QuotedIfBlank(const std::string& pickedName);

}  // namespace tarvel
