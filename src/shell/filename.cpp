#include "filename.h"

#include "data/bytestrings.h"
#include "data/name_end.h"
#include "data/syscalls.h"

namespace tarvel {

namespace {

// Bytes compare unsigned, so every byte of a letter outside ASCII belongs to an item.
bool IsItemSpace(char c) { return c >= 1 && c <= 32; }
bool IsItemEnd(char c) { return static_cast<unsigned char>(c) <= 32; }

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

namespace {

// Whether a name leads to a thing of that kind, asked of the core's seam as
// the repairs would ask it (on Windows a long name whole, in its long form).
bool IsExisting(const std::string& name, sys::FileKind kind)
{
    const std::string bytes = FileNameBytes(name);
    if (bytes.empty() || bytes.find('\0') != std::string::npos)
        return false;
    sys::FileInfo info;
    return sys::SystemCalls().Stat(bytes.c_str(), info) == 0 && info.kind == kind;
}

}  // namespace

bool IsExistingFile(const std::string& fileName) { return IsExisting(fileName, sys::FileKind::Regular); }

bool IsExistingFolder(const std::string& folder) { return IsExisting(folder, sys::FileKind::Folder); }

std::string AbsoluteFolderOf(const std::string& fileName)
{
    std::string full;
    if (sys::SystemCalls().AbsoluteName(FileNameBytes(fileName).c_str(), full) != 0)
        return {};
    const size_t separator = full.find_last_of(kPathSeparators);
    if (separator == std::string::npos)
        return FromFileNameBytes(full);
    // A root keeps its separator: "/", "C:\".
    const bool root = separator == 0 || (separator == 2 && full[1] == ':');
    full.resize(root ? separator + 1 : separator);
    return FromFileNameBytes(full);
}

namespace {

// An existing file's name without the blanks and dots that Windows drops
// from its end, so that they never reach a result's name.
std::string WithoutDroppedEndOf(const std::string& fileName)
{
    const std::string bytes = FileNameBytes(fileName);
    const size_t dropped = bytes.size() - WithoutDroppedEnd(bytes).size();  // blanks and dots: a byte each
    return fileName.substr(0, fileName.size() - dropped);
}

}  // namespace

std::string FileNameOfText(const std::string& text)
{
    if (!text.empty() && IsExistingFile(text))
        return WithoutDroppedEndOf(text);
    // A name typed or pasted after the blank that a field starts with (the
    // old STRUCT's does) still names its file.
    const std::string trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.size() != text.size() && IsExistingFile(trimmed))
        return WithoutDroppedEndOf(trimmed);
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
    const size_t separator = fileName.find_last_of(kPathSeparators);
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
