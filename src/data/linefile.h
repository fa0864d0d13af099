#pragma once
// Line files: text files read and written one line at a time through a
// buffer. Lines are bytes; CR ends a line on reading (an LF right after it
// belongs to the line end), LF alone is an ordinary byte, the first Ctrl+Z
// ends the data, and written lines end in CR LF. Every failure raises
// EInOutError at once.
//
// A file opened for reading is an input: only a regular file (or a link to
// one) is read; a folder, pipe, socket or device is refused before a byte of
// it is read. An input whose size or identity at the end of its data differs
// from what it had when opened was changed while it was read: the read fails.
// A line longer than kMaxLineLength is refused at that line.
//
// A created file is a result: it appears whole or not at all. Its lines go
// into a new file made for it ("NAME.partial-XXXXXX", on POSIX the file
// inside a private folder of that name), which a successful Close flushes to
// the disk and renames to NAME, flushing NAME's folder after it; a line file
// let go without Close removes it, so NAME keeps what it held before the run.
// While the run writes, NAME stays held as an open output is: an earlier
// result is kept open under an exclusive lock, and a name with nothing behind
// it yet is known to this process as taken. (Those steps of a result:
// linefile_result.cpp.)

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/syscalls.h"

namespace tarvel {

class LineFile {
public:
    // One read or write-out call per block of this size (fewer at a line
    // file's end). With results written whole, the size decides speed only.
    static constexpr size_t kBufferSize = 64 * 1024;
    // The longest line read. An IMAGE record is a type, a UNO and an item's
    // name, well under a KiB, and a STRUCT line a name after its tabs; a line
    // of 16 MiB is no line of a data file but a file of another kind. The
    // limit keeps a run's memory a small multiple of its inputs' size (a line
    // is held with a copy or two of it), in the 32-bit edition too.
    static constexpr size_t kMaxLineLength = size_t{16} << 20;

    LineFile() = default;
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;
    // A line file still open here was left by a failed run: it is released
    // without writing out its buffer, and a result being written is dropped.
    ~LineFile();

    // Stores the name and resets the file to closed; touches no file.
    void Bind(std::string name);
    // Opens the existing file for reading (an empty name: standard input).
    // Anything but a regular file, or a link to one, is refused with
    // kNotAFileMessage, before it is opened where the name tells.
    void OpenRead();
    // Starts the result of that name for writing (an empty name: standard
    // output). Anything but a regular file at the name, or a link to one, and
    // an earlier result that is read-only (for root too), are refused with
    // I/O error 5. The name is held from here on.
    void Create();
    // Delivers the next line and moves past its line end. A line longer than
    // kMaxLineLength raises kLineTooLongCode with its number (counted from the
    // open or the last Seek).
    std::string ReadLine();
    // The same, into a caller's string (keeps its capacity).
    void ReadLine(std::string& line);
    // True when the data of the file has ended.
    bool Eof();
    // Writes the text followed by CR LF.
    void WriteLine(std::string_view text);
    // Moves a file open for reading to a byte position and drops the buffer.
    void Seek(int32_t position);
    // Writes out what waits (when writing) and closes the system file; a
    // result is then flushed to the disk and put in place under its name.
    void Close();

    const std::string& Name() const { return name_; }
    bool IsOpen() const { return state_ == State::Reading || state_ == State::Writing; }
    // The file read, or the earlier result held while writing; nothing for a
    // standard stream and for a result whose name had nothing behind it.
    const std::optional<sys::FileId>& Identity() const { return identity_; }
    // The file the lines go into until Close (empty for standard output).
    const std::string& TemporaryName() const { return temporaryName_; }

private:
    enum class State { Unbound, Closed, Reading, Writing };

    void Open(State state);  // the common part of OpenRead and Create
    // The file, locked; kNoHandle for a result not there yet. Writing opens
    // only a regular file.
    sys::Handle OpenNamed(State state);
    // The permission bits of an earlier result that the result takes; none:
    // it keeps those it was created with. Refuses a read-only earlier result.
    std::optional<uint32_t> EarlierRights(sys::Handle earlier, const sys::NameEntry& entry) const;
    void StartResult();     // holds the name and creates the temporary file
    sys::Handle CreateTemporary();  // the temporary file for the name, locked
    void RefuseLongLine() const;
    void RefuseIfChanged();  // at the end of an input's data
    void PutResultInPlace();  // flush, close, rename; drops the result on failure
    void DropResult() noexcept;  // removes the temporary file, lets the name go
    bool Refill();          // false at the physical end (the end mark is set)
    void Append(const char* data, size_t count);
    void FlushBuffer();     // writes out buffer_[0, pos_)
    void Release() noexcept;  // closes the descriptor without writing anything
    void ResetBuffer();

    std::string name_;
    State state_ = State::Unbound;
    sys::Handle fd_ = sys::kNoHandle;
    sys::Handle holdFd_ = sys::kNoHandle;  // writing: the earlier result, kept open and locked
    bool nameTaken_ = false;  // writing: the name, with nothing behind it, is known as taken
    std::optional<uint32_t> finalRights_;  // writing: the permission bits the result gets just before its rename
    std::string temporaryName_;
    std::string temporaryFolder_;  // writing on POSIX: the private folder that holds the temporary file
    // writing a result: bytes written out, and how many of them the disk was asked to take
    static constexpr uint64_t kWriteBackStep = uint64_t{8} << 20;
    uint64_t writtenOut_ = 0;
    uint64_t writtenBack_ = 0;
    std::optional<sys::FileId> identity_;
    sys::Offset sizeAtOpen_ = 0;  // reading a named file
    int64_t linesRead_ = 0;  // reading: lines delivered since the open or the last Seek
    bool standardStream_ = false;
    bool endMark_ = false;   // the system file yielded no more data
    size_t pos_ = 0;         // reading: next byte to deliver; writing: bytes waiting
    size_t end_ = 0;         // reading: bytes valid in buffer_
    std::unique_ptr<char[]> buffer_;  // kBufferSize bytes, made at the first open
};

// Refuses, with I/O error 32, a result that is one of the files its run reads
// (the same file under another name, through a link, included): writing it
// would replace an input of the run. Called before the first line is written.
void RefuseResultAmongInputs(const LineFile& result, std::initializer_list<const LineFile*> inputs,
                             const std::vector<sys::FileId>& otherInputs = {});
// The same for a result known by the identity of what its name holds now.
void RefuseResultAmongInputs(const std::optional<sys::FileId>& result, std::initializer_list<const LineFile*> inputs,
                             const std::vector<sys::FileId>& otherInputs = {});

// What stands at a result's name, links not followed; anything but a regular
// file or a link to one is refused with I/O error 5, as Create refuses it.
sys::NameEntry LookAtResultName(const std::string& name);

// A result's name kept as taken by a run that writes no file (the check),
// while the name has nothing behind it: a line file opening the name meets
// the sharing violation (I/O error 32), as while a real run writes its result.
class TakenResultName {
public:
    explicit TakenResultName(const std::string& name);
    ~TakenResultName();
    TakenResultName(const TakenResultName&) = delete;
    TakenResultName& operator=(const TakenResultName&) = delete;
};

// The file a name leads to (links followed); nothing when there is none.
// Any other failure raises the I/O error: without it files cannot be told apart.
std::optional<sys::FileId> IdentityOfName(const std::string& name);

// True for the name of a result still being written, or left by a run that
// was killed ("NAME.partial-XXXXXX"): never a file of the user's data.
bool IsTemporaryResultName(std::string_view fileName);

// Moves a line file open for reading back to a byte position (the repairs pass 0).
void TextSeek(LineFile& file, int32_t position);

// The window program runs as one started without standard handles: a line
// file bound to an empty name then opens without failure and fails at its
// first read, move or write-out with I/O error 6.
void SetStandardHandlesAvailable(bool available);

}  // namespace tarvel
