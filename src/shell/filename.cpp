#include "filename.h"

#include "data/bytestrings.h"

namespace tarvel {

namespace {

// Bytes compare unsigned, so every byte of a letter outside ASCII belongs to an item.
bool IsItemSpace(char c) { return c >= 1 && c <= 32; }
bool IsItemEnd(char c) { return static_cast<unsigned char>(c) <= 32; }

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

}  // namespace

std::string FirstCommandLineItem(const std::string& text)
{
    const size_t size = text.size();
    size_t i = 0;
    for (;;) {
        while (i < size && IsItemSpace(text[i]))
            ++i;
        if (i + 1 < size && text[i] == '"' && text[i + 1] == '"') {
            i += 2;  // an empty pair of quotes is no item
            continue;
        }
        break;
    }
    std::string item;
    bool quoted = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (c == '\0')
            break;
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && IsItemEnd(c))
            break;
        item += c;
    }
    return item;
}

std::string FileNameOfText(const std::string& text)
{
    if (!text.empty() && IsExistingFile(text))
        return text;
    // A name typed or pasted after the blank that a field starts with (the
    // old STRUCT's does) still names its file.
    const std::string trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.size() != text.size() && IsExistingFile(trimmed))
        return trimmed;
    return FirstCommandLineItem(text);
}

bool IsWellFormedFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("<>[]|\"") == std::string::npos;
}

BrowseStart BrowseStartFor(const std::string& fileName, const std::string& lastFolder)
{
    BrowseStart start{lastFolder, {}};
    if (!IsWellFormedFileName(fileName))
        return start;
    const size_t separator = fileName.find_last_of(kSeparators);
    if (separator == std::string::npos) {
        // a name without a folder part starts where a name-less one would
        start.presetName = fileName;
        return start;
    }
    start.presetName = fileName.substr(separator + 1);
    std::string folder = separator == 0 ? fileName.substr(0, 1) : fileName.substr(0, separator);
    if (folder.size() == 2 && folder[1] == ':')
        folder += fileName[separator];  // "C:" alone would mean that drive's current folder
    if (IsExistingFolder(folder))
        start.folder = folder;
    return start;
}

std::string QuotedIfBlank(const std::string& pickedName)
{
    if (pickedName.find(' ') != std::string::npos && (pickedName.empty() || pickedName[0] != '"'))
        return '"' + pickedName + '"';
    return pickedName;
}

std::string TFilenameEdit::FileName() const { return FileNameOfText(Text()); }

void TFilenameEdit::Browse()
{
    const std::string picked = PickFile ? PickFile(*this, BrowseStartFor(FileName(), lastFolder_)) : std::string();
    SetFocus();
    if (picked.empty())
        return;
    SetText(QuotedIfBlank(picked));
    lastFolder_ = AbsoluteFolderOf(picked);
}

}  // namespace tarvel
