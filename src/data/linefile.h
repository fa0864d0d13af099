#pragma once
// Line files: text files read and written one line at a time through a
// 128-byte buffer. Lines are bytes; CR ends a line on reading (an LF right
// after it belongs to the line end), LF alone is an ordinary byte, the first
// Ctrl+Z ends the data, and written lines end in CR LF. Every failure raises
// EInOutError at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/syscalls.h"

namespace tarvel {

class LineFile {
public:
    static constexpr size_t kBufferSize = 128;

    LineFile() = default;
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;
    // A line file still open here was left by a failed run: it is released
    // without writing out its buffer.
    ~LineFile();

    // Stores the name and resets the file to closed; touches no file.
    void Bind(std::string name);
    // Opens the existing file for reading (an empty name: standard input).
    void OpenRead();
    // Creates the file or empties an existing one, for writing (an empty
    // name: standard output).
    void Create();
    // Delivers the next line and moves past its line end.
    std::string ReadLine();
    // The same, into a caller's string (keeps its capacity).
    void ReadLine(std::string& line);
    // True when the data of the file has ended.
    bool Eof();
    // Writes the text followed by CR LF.
    void WriteLine(std::string_view text);
    // Moves a file open for reading to a byte position and drops the buffer.
    void Seek(int32_t position);
    // Writes out what waits (when writing) and closes the system file.
    void Close();

    const std::string& Name() const { return name_; }
    bool IsOpen() const { return state_ == State::Reading || state_ == State::Writing; }

private:
    enum class State { Unbound, Closed, Reading, Writing };

    void Open(State state);  // the common part of OpenRead and Create
    sys::Handle OpenNamed(State state) const;  // the file, locked (and emptied for writing)
    bool Refill();          // false at the physical end (the end mark is set)
    void Append(const char* data, size_t count);
    void FlushBuffer();     // writes out buffer_[0, pos_)
    void Release() noexcept;  // closes the descriptor without writing anything
    void ResetBuffer();

    std::string name_;
    State state_ = State::Unbound;
    sys::Handle fd_ = sys::kNoHandle;
    bool standardStream_ = false;
    bool endMark_ = false;   // the system file yielded no more data
    size_t pos_ = 0;         // reading: next byte to deliver; writing: bytes waiting
    size_t end_ = 0;         // reading: bytes valid in buffer_
    char buffer_[kBufferSize] = {};
};

// Moves a line file open for reading back to a byte position (the repairs pass 0).
void TextSeek(LineFile& file, int32_t position);

// The window program runs as one started without standard handles: a line
// file bound to an empty name then opens without failure and fails at its
// first read, move or write-out with I/O error 6.
void SetStandardHandlesAvailable(bool available);
bool StandardHandlesAvailable();

}  // namespace tarvel
