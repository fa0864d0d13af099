#include "data/linefile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/errors.h"
#include "data/linefile_shared.h"
#include "data/syscalls.h"

namespace tarvel {

using namespace linefile;

namespace {

constexpr char kCr = '\r';
constexpr char kCtrlZ = '\x1a';

bool standardHandlesAvailable = true;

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

LineFile::~LineFile() { Release(); }

void LineFile::Bind(std::string name)
{
    Release();  // binding never fails; a file still open is let go unwritten
    name_ = std::move(name);
    state_ = State::Closed;
    identity_.reset();
    standardStream_ = false;
    ResetBuffer();
}

void LineFile::OpenRead() { Open(State::Reading); }

void LineFile::Create() { Open(State::Writing); }

void LineFile::Open(State state)
{
    const FileConcerned concerned(name_);
    if (state_ == State::Unbound) throw EInOutError(kNeverBound);
    if (IsOpen()) Close();  // reopening closes the file first, as a text file does
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
    ResetBuffer();
    identity_.reset();
    standardStream_ = name_.empty();
    if (standardStream_) {
        // Without standard handles the file opens all the same; its first
        // read, move or write-out then fails on the bad handle (code 6).
        const sys::Handle standard = state == State::Reading ? sys::StandardInput() : sys::StandardOutput();
        fd_ = standardHandlesAvailable ? standard : sys::kNoHandle;
    } else if (state == State::Reading) {
        fd_ = OpenNamed(state);
    } else {
        StartResult();
    }
    state_ = state;
}

sys::Handle LineFile::OpenNamed(State state)
{
    // The system would stop at a NUL and open a different file than the one named.
    if (name_.find('\0') != std::string::npos) throw EInOutError(kInvalidName);

    sys::Calls& calls = sys::SystemCalls();
    const bool writing = state == State::Writing;
    // An input that is no file is refused without being opened: opening a
    // device may act on it (a serial line, a tape), or wait for it.
    sys::FileInfo info;
    if (!writing && calls.Stat(name_.c_str(), info) == 0 && info.kind != sys::FileKind::Regular)
        throw EInOutError(kNotAFileCode, kNotAFileMessage);
    // Writing opens an earlier result only to hold it: it is neither created
    // nor emptied. The open does not wait (a FIFO with nobody at its other
    // end would make it wait for ever); reads and writes wait as usual.
    const sys::Handle fd = calls.Open(name_.c_str(), writing ? sys::OpenMode::Write : sys::OpenMode::Read);
    if (fd == sys::kNoHandle) {
        const int err = sys::LastFailure();
        if (sys::IsNoSuchFile(err) && IsTakenResultName(name_)) throw EInOutError(kSharingViolation);
        if (sys::IsNoSuchFile(err) && writing) return sys::kNoHandle;  // nothing there yet
        throw EInOutError(sys::OpenFailureCode(err, name_));
    }

    const auto fail = [&](int code) {
        calls.Close(fd);
        throw EInOutError(code);
    };
    if (calls.MakeBlocking(fd) != 0 || calls.FileStat(fd, info) != 0) fail(sys::InOutCode(sys::LastFailure()));
    // Whatever came to stand at the name since it was looked at: nothing is
    // read from it, nor written into it.
    if (info.kind != sys::FileKind::Regular) {
        calls.Close(fd);
        if (!writing) throw EInOutError(kNotAFileCode, kNotAFileMessage);
        throw EInOutError(kAccessDenied);
    }
    // "Shared with readers only": readers share a lock, a writer holds it alone.
    if (calls.Lock(fd, writing ? sys::LockKind::Exclusive : sys::LockKind::Shared) != 0) {
        const int err = sys::LastFailure();
        if (sys::IsLockConflict(err)) fail(kSharingViolation);
        if (!sys::LocksUnsupported(err)) fail(sys::InOutCode(err));
        // A file system without such locks: go on unguarded, as there is nothing to honour.
    }
    identity_ = info.id;
    sizeAtOpen_ = info.size;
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
    ++linesRead_;
    for (;;) {
        if (pos_ == end_ && (endMark_ || !Refill())) return;  // the end mark stays
        const char* buffer = buffer_.get();
        const char* begin = buffer + pos_;
        const char* stop = FindLineStop(begin, buffer + end_);
        if (static_cast<size_t>(stop - begin) > kMaxLineLength - line.size()) RefuseLongLine();
        line.append(begin, stop);
        pos_ = static_cast<size_t>(stop - buffer);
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
    const FileConcerned concerned(name_);
    if (state_ != State::Reading) throw EInOutError(kNotOpenForReading);
    if (sys::SystemCalls().Seek(fd_, position, sys::SeekFrom::Start) < 0) FailWith(sys::LastFailure());
    ResetBuffer();  // the end mark goes with the buffer: the file is read again
}

void LineFile::Close()
{
    const FileConcerned concerned(name_);
    if (!IsOpen()) throw EInOutError(kNotOpen);
    if (state_ == State::Writing) FlushBuffer();  // on failure the file stays open
    if (!temporaryName_.empty()) return PutResultInPlace();
    const sys::Handle fd = fd_;
    const bool ownsFd = !standardStream_;  // a standard stream stays open
    state_ = State::Closed;
    fd_ = sys::kNoHandle;
    ResetBuffer();
    if (ownsFd && sys::SystemCalls().Close(fd) != 0) FailWith(sys::LastFailure());
}

bool LineFile::Refill()
{
    const FileConcerned concerned(name_);
    const sys::ByteCount count = sys::SystemCalls().Read(fd_, buffer_.get(), kBufferSize);
    if (count < 0 && !sys::IsBrokenPipe(sys::LastFailure())) FailWith(sys::LastFailure());  // a broken pipe is the end
    pos_ = 0;
    end_ = count > 0 ? static_cast<size_t>(count) : 0;
    endMark_ = end_ == 0;
    if (endMark_ && identity_) RefuseIfChanged();
    return !endMark_;
}

// Cut short or grown while it was read, or replaced under its name: what was
// read is neither the file that was opened nor the one there now.
void LineFile::RefuseIfChanged()
{
    sys::Calls& calls = sys::SystemCalls();
    sys::FileInfo now;
    if (calls.FileStat(fd_, now) != 0) FailWith(sys::LastFailure());
    if (now.size != sizeAtOpen_) throw EInOutError(kChangedWhileReadCode, ChangedSizeMessage(sizeAtOpen_, now.size));
    sys::FileInfo named;
    if (calls.Stat(name_.c_str(), named) != 0) {
        if (!sys::LeadsNowhere(sys::LastFailure())) FailWith(sys::LastFailure());
        throw EInOutError(kChangedWhileReadCode, ReplacedFileMessage());
    }
    if (named.id != *identity_) throw EInOutError(kChangedWhileReadCode, ReplacedFileMessage());
}

void LineFile::RefuseLongLine() const
{
    const FileConcerned concerned(name_);
    throw EInOutError(kLineTooLongCode, LineTooLongMessage(linesRead_, kMaxLineLength));
}

void LineFile::Append(const char* data, size_t count)
{
    while (count > 0) {
        if (pos_ == kBufferSize) FlushBuffer();  // a block left by a failed write-out
        const size_t part = std::min(count, kBufferSize - pos_);
        std::memcpy(buffer_.get() + pos_, data, part);
        pos_ += part;
        data += part;
        count -= part;
        if (pos_ == kBufferSize) FlushBuffer();
    }
}

void LineFile::FlushBuffer()
{
    const FileConcerned concerned(name_);
    size_t written = 0;
    while (written < pos_) {
        const sys::ByteCount count = sys::SystemCalls().Write(fd_, buffer_.get() + written, pos_ - written);
        if (count <= 0) {
            const int err = count < 0 ? sys::LastFailure() : sys::WriteRefusedFailure();
            // Keep what did not go out, so that nothing is written twice.
            std::memmove(buffer_.get(), buffer_.get() + written, pos_ - written);
            pos_ -= written;
            FailWith(err);
        }
        written += static_cast<size_t>(count);
    }
    pos_ = 0;
    writtenOut_ += written;
    // A result goes to the disk as it is written, so that the flush at its
    // end has little left to wait for.
    if (!temporaryName_.empty() && writtenOut_ - writtenBack_ >= kWriteBackStep) {
        sys::SystemCalls().StartWriteBack(fd_, static_cast<sys::Offset>(writtenBack_),
                                          static_cast<sys::Offset>(writtenOut_ - writtenBack_));
        writtenBack_ = writtenOut_;
    }
}

void LineFile::Release() noexcept
{
    if (!temporaryName_.empty()) return DropResult();
    if (IsOpen() && !standardStream_ && fd_ != sys::kNoHandle) sys::SystemCalls().Close(fd_);
    if (IsOpen()) state_ = State::Closed;
    fd_ = sys::kNoHandle;
}

void LineFile::ResetBuffer()
{
    linesRead_ = 0;
    pos_ = 0;
    end_ = 0;
    endMark_ = false;
}

void TextSeek(LineFile& file, int32_t position) { file.Seek(position); }

}  // namespace tarvel
