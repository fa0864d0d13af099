#include "data/linefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/errors.h"
#include "data/syscalls.h"

namespace tarvel {

namespace {

constexpr char kCr = '\r';
constexpr char kCtrlZ = '\x1a';
constexpr int kNeverBound = 102;
constexpr int kNotOpen = 103;
constexpr int kNotOpenForReading = 104;
constexpr int kOpenForReading = 105;
constexpr int kInvalidName = 3;
constexpr int kAccessDenied = 5;
constexpr int kSharingViolation = 32;
// A write that took nothing and reported no failure.
#ifdef _WIN32
constexpr int kWriteRefused = 29;  // ERROR_WRITE_FAULT
#else
constexpr int kWriteRefused = EIO;
#endif

bool standardHandlesAvailable = true;

[[noreturn]] void FailWith(int failure) { throw EInOutError(sys::InOutCode(failure)); }

// The first CR or Ctrl+Z in [begin, end), or end.
const char* FindLineStop(const char* begin, const char* end)
{
    const size_t count = static_cast<size_t>(end - begin);
    const auto* cr = static_cast<const char*>(std::memchr(begin, kCr, count));
    const char* limit = cr ? cr : end;
    const auto* ctrlZ = static_cast<const char*>(
        std::memchr(begin, kCtrlZ, static_cast<size_t>(limit - begin)));
    return ctrlZ ? ctrlZ : limit;
}

}  // namespace

void SetStandardHandlesAvailable(bool available) { standardHandlesAvailable = available; }
bool StandardHandlesAvailable() { return standardHandlesAvailable; }

LineFile::~LineFile() { Release(); }

void LineFile::Bind(std::string name)
{
    Release();  // binding never fails; a file still open is let go unwritten
    name_ = std::move(name);
    state_ = State::Closed;
    standardStream_ = false;
    ResetBuffer();
}

void LineFile::OpenRead() { Open(State::Reading); }

void LineFile::Create() { Open(State::Writing); }

void LineFile::Open(State state)
{
    if (state_ == State::Unbound) throw EInOutError(kNeverBound);
    if (IsOpen()) Close();  // reopening closes the file first, as a text file does
    ResetBuffer();
    standardStream_ = name_.empty();
    if (standardStream_) {
        // Without standard handles the file opens all the same; its first
        // read, move or write-out then fails on the bad handle (code 6).
        const sys::Handle standard = state == State::Reading ? sys::StandardInput() : sys::StandardOutput();
        fd_ = standardHandlesAvailable ? standard : sys::kNoHandle;
    } else {
        fd_ = OpenNamed(state);
    }
    state_ = state;
}

sys::Handle LineFile::OpenNamed(State state) const
{
    // The system would stop at a NUL and open a different file than the one named.
    if (name_.find('\0') != std::string::npos) throw EInOutError(kInvalidName);

    sys::Calls& calls = sys::SystemCalls();
    const bool writing = state == State::Writing;
    // No O_TRUNC: an existing output is emptied only once its lock is held, so a
    // create that meets a reader leaves the file's bytes as they were.
    // O_NONBLOCK for the open alone: a FIFO with nobody at its other end would
    // make it wait for ever. Reads and writes wait as usual.
    const int flags = (writing ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK;
    const sys::Handle fd = calls.Open(name_.c_str(), flags, 0666);
    if (fd == sys::kNoHandle) throw EInOutError(sys::OpenFailureCode(sys::LastFailure(), name_));

    const auto fail = [&](int code) {
        calls.Close(fd);
        throw EInOutError(code);
    };
    struct stat info {};
    if (calls.MakeBlocking(fd) != 0 || calls.FileStat(fd, &info) != 0) fail(sys::InOutCode(sys::LastFailure()));
    if (S_ISDIR(info.st_mode)) fail(kAccessDenied);  // a folder read as a file
    // "Shared with readers only": readers share a lock, a writer holds it alone.
    if (calls.Lock(fd, writing ? sys::LockKind::Exclusive : sys::LockKind::Shared) != 0) {
        const int err = sys::LastFailure();
        if (sys::IsLockConflict(err)) fail(kSharingViolation);
        if (!sys::LocksUnsupported(err)) fail(sys::InOutCode(err));
        // A file system without such locks: go on unguarded, as there is nothing to honour.
    }
    if (writing && S_ISREG(info.st_mode) && calls.Truncate(fd, 0) != 0) fail(sys::InOutCode(sys::LastFailure()));
    return fd;
}

std::string LineFile::ReadLine()
{
    std::string line;
    ReadLine(line);
    return line;
}

void LineFile::ReadLine(std::string& line)
{
    if (state_ != State::Reading) throw EInOutError(kNotOpenForReading);
    line.clear();
    for (;;) {
        if (pos_ == end_ && (endMark_ || !Refill())) return;  // the end mark stays
        const char* begin = buffer_ + pos_;
        const char* stop = FindLineStop(begin, buffer_ + end_);
        line.append(begin, stop);
        pos_ = static_cast<size_t>(stop - buffer_);
        if (pos_ == end_) continue;
        if (*stop == kCtrlZ) return;  // never passed over
        ++pos_;  // the CR; an LF right after it belongs to the line end
        if (pos_ == end_ && !Refill()) return;
        if (buffer_[pos_] == '\n') ++pos_;
        return;
    }
}

bool LineFile::Eof()
{
    if (state_ != State::Reading) throw EInOutError(kNotOpenForReading);
    if (pos_ == end_ && (endMark_ || !Refill())) return true;
    return buffer_[pos_] == kCtrlZ;  // the byte read ahead stays undelivered
}

void LineFile::WriteLine(std::string_view text)
{
    if (state_ == State::Reading) throw EInOutError(kOpenForReading);
    if (state_ != State::Writing) throw EInOutError(kNotOpen);
    Append(text.data(), text.size());
    Append("\r\n", 2);
}

void LineFile::Seek(int32_t position)
{
    if (state_ != State::Reading) throw EInOutError(kNotOpenForReading);
    if (sys::SystemCalls().Seek(fd_, position, SEEK_SET) < 0) FailWith(sys::LastFailure());
    ResetBuffer();  // the end mark goes with the buffer: the file is read again
}

void LineFile::Close()
{
    if (!IsOpen()) throw EInOutError(kNotOpen);
    if (state_ == State::Writing) FlushBuffer();  // on failure the file stays open
    const sys::Handle fd = fd_;
    const bool ownsFd = !standardStream_;  // a standard stream stays open
    state_ = State::Closed;
    fd_ = sys::kNoHandle;
    ResetBuffer();
    if (ownsFd && sys::SystemCalls().Close(fd) != 0) FailWith(sys::LastFailure());
}

bool LineFile::Refill()
{
    const ssize_t count = sys::SystemCalls().Read(fd_, buffer_, kBufferSize);
    if (count < 0 && !sys::IsBrokenPipe(sys::LastFailure())) FailWith(sys::LastFailure());  // a broken pipe is the end
    pos_ = 0;
    end_ = count > 0 ? static_cast<size_t>(count) : 0;
    endMark_ = end_ == 0;
    return !endMark_;
}

void LineFile::Append(const char* data, size_t count)
{
    while (count > 0) {
        if (pos_ == kBufferSize) FlushBuffer();  // a block left by a failed write-out
        const size_t part = std::min(count, kBufferSize - pos_);
        std::memcpy(buffer_ + pos_, data, part);
        pos_ += part;
        data += part;
        count -= part;
        if (pos_ == kBufferSize) FlushBuffer();
    }
}

void LineFile::FlushBuffer()
{
    size_t written = 0;
    while (written < pos_) {
        const ssize_t count = sys::SystemCalls().Write(fd_, buffer_ + written, pos_ - written);
        if (count <= 0) {
            const int err = count < 0 ? sys::LastFailure() : kWriteRefused;
            // Keep what did not go out, so that nothing is written twice.
            std::memmove(buffer_, buffer_ + written, pos_ - written);
            pos_ -= written;
            FailWith(err);
        }
        written += static_cast<size_t>(count);
    }
    pos_ = 0;
}

void LineFile::Release() noexcept
{
    if (IsOpen() && !standardStream_ && fd_ != sys::kNoHandle) sys::SystemCalls().Close(fd_);
    if (IsOpen()) state_ = State::Closed;
    fd_ = sys::kNoHandle;
}

void LineFile::ResetBuffer()
{
    pos_ = 0;
    end_ = 0;
    endMark_ = false;
}

void TextSeek(LineFile& file, int32_t position) { file.Seek(position); }

}  // namespace tarvel
