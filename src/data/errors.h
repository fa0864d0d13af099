#pragma once
// The error classes of the system. Failures are raised, never returned; only
// the window framework's exception report and the command-line front end
// catch them.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "data/inout_codes.h"

namespace tarvel {

class Exception : public std::exception {
public:
    // Takes the file of the innermost FileConcerned in force, if any.
    explicit Exception(std::string message);
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // The file the failure concerns, where the layer that raised it knew one;
    // empty otherwise. The message stays as it is: only the command line shows it.
    const std::string& FileConcerned() const noexcept { return fileConcerned_; }
    void SetFileConcerned(std::string fileName) { fileConcerned_ = std::move(fileName); }

private:
    std::string message_;
    std::string fileConcerned_;
};

// While one lives, every error raised on this thread concerns the file it
// names (an inner one takes over until it ends). A file layer sets one up
// around each step on a file, so that its errors need not carry the name.
class FileConcerned {
public:
    explicit FileConcerned(const std::string& fileName) noexcept;
    ~FileConcerned();
    FileConcerned(const FileConcerned&) = delete;
    FileConcerned& operator=(const FileConcerned&) = delete;

private:
    const std::string& fileName_;
    const FileConcerned* outer_;
    friend class Exception;
};

// I/O error of the line-file layer: carries a code, its message follows from it.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    // For a refusal of our own that must name a file; the code still tells the kind.
    EInOutError(int code, std::string message);
    int ErrorCode() const noexcept { return errorCode_; }

private:
    int errorCode_;
};

// The message of an I/O error by its code alone.
std::string InOutErrorMessage(int code);

// The line-file layer's own refusals of an input, each with a code of its own
// kind and a message of its own; the file they concern is the error's
// FileConcerned. (The codes the system gives and 102 to 105 keep the messages
// of InOutErrorMessage.)
//
// What is no regular file (a folder, a FIFO, a socket, a device) is refused
// before a byte of it is read, in the words the attribute table uses too.
constexpr int kNotAFileCode = kAccessDenied;
inline constexpr const char* kNotAFileMessage = "Cannot open the file: it is a folder, a pipe or a device.";
// A line longer than any line of a data file: the file is none (a dump, a
// disk image). Refused at that line instead of holding it all in memory.
constexpr int kLineTooLongCode = 107;
std::string LineTooLongMessage(int64_t lineNumber, uint64_t limit);
// The file is not the one it was when it was opened: at the end of its data
// its size differs, or its name leads elsewhere now. What was read of it
// belongs to neither version.
constexpr int kChangedWhileReadCode = 108;
inline constexpr const char* kChangedWhileReadMessage = "The file changed while it was read";
std::string ChangedSizeMessage(int64_t sizeAtOpen, int64_t sizeAtEnd);
std::string ReplacedFileMessage();

// Text of a file quoted in a message, with every control byte (below 32, and
// 127) as "?", so that no byte of a file can steer the terminal or the box
// that shows the message.
std::string QuotedInput(std::string_view text);

// Integer conversion of a text failed.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Failures of the table component itself.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Failures of the table engine (missing or damaged files); carries the engine's
// error codes, and a message made of its lines as ComposeEngineMessage does.
class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(std::vector<int> codes, std::string message)
        : EDatabaseError(std::move(message)), codes_(std::move(codes)) {}
    const std::vector<int>& Codes() const noexcept { return codes_; }

private:
    std::vector<int> codes_;
};

// The text an error is reported with: its message, with "." appended when
// the last byte sorts after "." (unsigned byte order).
std::string ExceptionReportText(const std::string& message);

// Lines trimmed of surrounding blanks, empty lines and repeats left out,
// joined by line breaks with none at the end.
std::string ComposeEngineMessage(const std::vector<std::string>& lines);

}  // namespace tarvel
