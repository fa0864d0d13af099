#include "data/errors.h"

#include <algorithm>

#include "data/bytestrings.h"

namespace tarvel {

namespace {
thread_local const FileConcerned* innermostFileConcerned = nullptr;
}

FileConcerned::FileConcerned(const std::string& fileName) noexcept
    : fileName_(fileName), outer_(innermostFileConcerned)
{
    innermostFileConcerned = this;
}

FileConcerned::~FileConcerned() { innermostFileConcerned = outer_; }

Exception::Exception(std::string message) : message_(std::move(message))
{
    if (innermostFileConcerned) fileConcerned_ = innermostFileConcerned->fileName_;
}

std::string InOutErrorMessage(int code)
{
    switch (code) {
    case kFileNotFound: return "File not found";
    case kInvalidName: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "File access denied";
    case kReadBeyondEnd: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

std::string LineTooLongMessage(int64_t lineNumber, uint64_t limit)
{
    return "Line " + std::to_string(lineNumber) + " of the file is longer than " + std::to_string(limit) + " bytes.";
}

std::string ChangedSizeMessage(int64_t sizeAtOpen, int64_t sizeAtEnd)
{
    return std::string(kChangedWhileReadMessage) + " (another program wrote it): it had " +
           std::to_string(sizeAtOpen) + " bytes when opened and " + std::to_string(sizeAtEnd) + " at the end.";
}

std::string ReplacedFileMessage()
{
    return std::string(kChangedWhileReadMessage) + " (another program replaced or removed it).";
}

std::string QuotedInput(std::string_view text)
{
    std::string shown(text);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    return shown;
}

EInOutError::EInOutError(int code) : Exception(InOutErrorMessage(code)), errorCode_(code) {}

EInOutError::EInOutError(int code, std::string message)
    : Exception(std::move(message)), errorCode_(code)
{
}

std::string ExceptionReportText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

std::string ComposeEngineMessage(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    for (const auto& raw : lines) {
        std::string line = Trim(raw);
        if (line.empty() || std::find(kept.begin(), kept.end(), line) != kept.end()) continue;
        kept.push_back(std::move(line));
    }
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i) out += '\n';
        out += kept[i];
    }
    return out;
}

}  // namespace tarvel
