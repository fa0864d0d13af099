#include "data/syscalls.h"

namespace tarvel::sys {

namespace {
Calls realCalls;
Calls* current = &realCalls;
}  // namespace

Calls& SystemCalls() { return *current; }

Calls* ReplaceSystemCalls(Calls* calls)
{
    Calls* previous = current == &realCalls ? nullptr : current;
    current = calls ? calls : &realCalls;
    return previous;
}

}  // namespace tarvel::sys

// The POSIX calls; the Windows ones are in syscalls_windows.cpp.
#ifndef _WIN32

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "data/bytestrings.h"

namespace tarvel::sys {

namespace {

template <typename Call>
auto RetryInterrupted(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}
}  // namespace

Handle Calls::Open(const char* path, int flags, mode_t mode)
{
    const int systemFlags = (flags & ~kShareWithWriters) | O_CLOEXEC;
    return RetryInterrupted([&] { return ::open(path, systemFlags, mode); });
}

ssize_t Calls::Read(Handle fd, void* buffer, size_t count)
{
    return RetryInterrupted([&] { return ::read(fd, buffer, count); });
}

ssize_t Calls::Write(Handle fd, const void* buffer, size_t count)
{
    return RetryInterrupted([&] { return ::write(fd, buffer, count); });
}

off_t Calls::Seek(Handle fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }

// Not retried on EINTR: on Linux the descriptor is gone after close() returns.
int Calls::Close(Handle fd) { return ::close(fd); }

int Calls::Stat(const char* path, struct stat* info) { return ::stat(path, info); }

int Calls::FileStat(Handle fd, struct stat* info) { return ::fstat(fd, info); }

int Calls::MakeBlocking(Handle fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags < 0 ? -1 : ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

int Calls::Lock(Handle fd, LockKind kind)
{
    struct flock range {};
    range.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;  // to the end of the file, however it grows
    range.l_pid = 0;  // required for open-file-description locks
    return ::fcntl(fd, F_OFD_SETLK, &range);
}

namespace {
EntryKind KindOf(mode_t mode)
{
    if (S_ISREG(mode)) return EntryKind::Regular;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    return EntryKind::Other;
}

}  // namespace

int Calls::LookAtName(const char* path, NameEntry& entry)
{
    entry = NameEntry{};
    struct stat info {};
    if (::lstat(path, &info) != 0) return IsMissingFile(errno) ? 0 : -1;
    entry.kind = KindOf(info.st_mode);
    entry.leadsTo = entry.kind;
    entry.ownedByCaller = info.st_uid == ::geteuid();
    if (entry.kind != EntryKind::Link) return 0;
    if (::stat(path, &info) != 0) {
        entry.leadsTo = EntryKind::Missing;
        return LeadsNowhere(errno) ? 0 : -1;
    }
    entry.leadsTo = KindOf(info.st_mode);
    return 0;
}

// O_EXCL with O_CREAT never follows a link, O_NOFOLLOW says so once more.
Handle Calls::CreateNew(const char* path)
{
    return RetryInterrupted(
        [&] { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR); });
}

int Calls::RightsOf(Handle fd, AccessRights& rights)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    rights.bits = static_cast<uint32_t>(info.st_mode & 07777);
    rights.ownedByCaller = info.st_uid == ::geteuid();
    return 0;
}

int Calls::SetRights(Handle fd, uint32_t bits)
{
    return RetryInterrupted([&] { return ::fchmod(fd, static_cast<mode_t>(bits)); });
}

// The umask can only be read by setting it; the process has one thread.
uint32_t Calls::NewFileRights()
{
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return 0666u & ~static_cast<uint32_t>(mask);
}

int Calls::FlushToDisk(Handle fd)
{
    return RetryInterrupted([&] { return ::fsync(fd); });
}

int Calls::Rename(const char* from, const char* to, RenameMode mode)
{
    if (mode == RenameMode::Replace) return ::rename(from, to);
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: a second name that cannot replace
    // anything, then the first one dropped.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return -1;
    // Nor hard links (such as FAT): look first, then rename.
    struct stat info {};
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

int Calls::Remove(const char* path) { return ::unlink(path); }

namespace {
FileId IdOf(const struct stat& info)
{
    return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}
}  // namespace

int Calls::Identify(Handle fd, FileId& id)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    id = IdOf(info);
    return 0;
}

int Calls::IdentifyPath(const char* path, FileId& id)
{
    struct stat info {};
    if (::stat(path, &info) != 0) return -1;
    id = IdOf(info);
    return 0;
}

int LastFailure() { return errno; }
void SetLastFailure(int code) { errno = code; }

Handle StandardInput() { return STDIN_FILENO; }
Handle StandardOutput() { return STDOUT_FILENO; }

int InOutCode(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ETXTBSY: return 32;  // the file is a running program: in use
    case ENOSPC:
    case EDQUOT: return 112;
    default: return kOtherErrnoBase + errnoValue;
    }
}

int OpenFailureCode(int errnoValue, std::string_view name)
{
    if (errnoValue != ENOENT) return InOutCode(errnoValue);
    const std::string folder = ExtractFilePath(name, PathRule::Posix);
    if (folder.empty()) return 2;  // in the current folder, which exists
    struct stat info {};
    const bool folderExists = SystemCalls().Stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return folderExists ? 2 : 3;
}

bool IsLockConflict(int errnoValue) { return errnoValue == EAGAIN || errnoValue == EACCES; }

bool LocksUnsupported(int errnoValue)
{
    return errnoValue == ENOLCK || errnoValue == EINVAL || errnoValue == EOPNOTSUPP;
}

// Advisory locks, not the opening itself, keep readers and writers apart.
bool IsSharingViolation(int) { return false; }

bool IsNoSuchFile(int errnoValue) { return errnoValue == ENOENT; }

bool IsMissingFile(int errnoValue) { return errnoValue == ENOENT || errnoValue == ENOTDIR; }

bool LeadsNowhere(int errnoValue) { return IsMissingFile(errnoValue) || errnoValue == ELOOP; }

bool IsAlreadyExists(int errnoValue) { return errnoValue == EEXIST; }

int AlreadyExistsFailure() { return EEXIST; }

bool IsBrokenPipe(int errnoValue) { return errnoValue == EPIPE; }

int WriteRefusedFailure() { return EIO; }

std::string FailureText(int errnoValue) { return std::strerror(errnoValue); }

std::filesystem::path FileSystemPath(std::string_view name) { return std::filesystem::path(name); }

}  // namespace tarvel::sys

#endif  // !_WIN32
