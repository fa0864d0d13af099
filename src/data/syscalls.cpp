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
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/bytestrings.h"
#include "data/inout_codes.h"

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

Handle Calls::Open(const char* path, OpenMode mode)
{
    const int access = mode == OpenMode::Write ? O_WRONLY : O_RDONLY;
    return RetryInterrupted([&] { return ::open(path, access | O_NONBLOCK | O_CLOEXEC); });
}

ByteCount Calls::Read(Handle fd, void* buffer, size_t count)
{
    return RetryInterrupted([&] { return ::read(fd, buffer, count); });
}

ByteCount Calls::Write(Handle fd, const void* buffer, size_t count)
{
    return RetryInterrupted([&] { return ::write(fd, buffer, count); });
}

Offset Calls::Seek(Handle fd, Offset offset, SeekFrom from)
{
    const int whence = from == SeekFrom::Current ? SEEK_CUR : from == SeekFrom::End ? SEEK_END : SEEK_SET;
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}

// Not retried on EINTR: on Linux the descriptor is gone after close() returns.
int Calls::Close(Handle fd) { return ::close(fd); }

namespace {
FileKind KindOf(mode_t mode)
{
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    return FileKind::Other;
}

FileInfo InfoOf(const struct stat& info)
{
    const FileKind kind = KindOf(info.st_mode);
    return FileInfo{kind, kind == FileKind::Regular ? static_cast<Offset>(info.st_size) : 0,
                    FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)}};
}

// The kind an entry's type tells; a link, or a file system that does not
// tell, is looked up.
FileKind KindOfEntry(DIR* dir, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_REG: return FileKind::Regular;
    case DT_DIR: return FileKind::Folder;
    case DT_FIFO: return FileKind::Pipe;
    case DT_CHR:
    case DT_BLK: return FileKind::Device;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return FileKind::Other;
    }
    struct stat info {};
    return ::fstatat(::dirfd(dir), entry.d_name, &info, 0) == 0 ? KindOf(info.st_mode) : FileKind::Other;
}
}  // namespace

int Calls::Stat(const char* path, FileInfo& info)
{
    struct stat system {};
    if (::stat(path, &system) != 0) return -1;
    info = InfoOf(system);
    return 0;
}

int Calls::FileStat(Handle fd, FileInfo& info)
{
    struct stat system {};
    if (::fstat(fd, &system) != 0) return -1;
    info = InfoOf(system);
    return 0;
}

int Calls::ListFolder(const char* folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    DIR* dir = ::opendir(*folder ? folder : ".");
    if (!dir) return -1;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back(FolderEntry{std::string(name), KindOfEntry(dir, *entry)});
    }
    const int failure = errno;
    ::closedir(dir);
    errno = failure;
    return failure == 0 ? 0 : -1;
}

int Calls::AbsoluteName(const char* path, std::string& absolute)
{
    std::string whole = path;
    if (whole.empty() || whole.front() != '/') {
        std::string folder(256, '\0');
        while (!::getcwd(folder.data(), folder.size())) {
            if (errno != ERANGE) return -1;
            folder.resize(folder.size() * 2);
        }
        whole = folder.c_str() + ("/" + whole);
    }
    std::vector<std::string_view> parts;
    const std::string_view rest = whole;
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string_view part : parts) result.append("/").append(part);
    absolute = result.empty() ? "/" : result;
    return 0;
}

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

int Calls::LookAtName(const char* path, NameEntry& entry)
{
    entry = NameEntry{};
    struct stat info {};
    if (::lstat(path, &info) != 0) return IsMissingFile(errno) ? 0 : -1;
    entry.exists = true;
    entry.isLink = S_ISLNK(info.st_mode);
    entry.ownedByCaller = info.st_uid == ::geteuid();
    if (entry.isLink && ::stat(path, &info) != 0) return LeadsNowhere(errno) ? 0 : -1;
    entry.leadsTo = KindOf(info.st_mode);
    return 0;
}

// O_EXCL with O_CREAT never follows a link, O_NOFOLLOW says so once more.
// The system applies the umask, or the folder's default access list.
Handle Calls::CreateNew(const char* path)
{
    constexpr mode_t kAnyNewFile = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    return RetryInterrupted(
        [&] { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kAnyNewFile); });
}

// A default access list of the parent reaches the folder too, but masked by
// 0700: its named users and groups get nothing here.
int Calls::MakePrivateFolder(const char* path) { return ::mkdir(path, S_IRWXU); }

int Calls::RemoveFolder(const char* path) { return ::rmdir(path); }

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

int Calls::FlushToDisk(Handle fd)
{
    return RetryInterrupted([&] { return ::fsync(fd); });
}

int Calls::FlushFolder(const char* folder)
{
    const int fd = RetryInterrupted(
        [&] { return ::open(*folder ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return -1;
    const int result = RetryInterrupted([&] { return ::fsync(fd); });
    const int failure = errno;
    ::close(fd);
    errno = failure;
    return result;
}

int Calls::StartWriteBack(Handle fd, Offset from, Offset count)
{
#ifdef __linux__
    return RetryInterrupted([&] { return ::sync_file_range(fd, from, count, SYNC_FILE_RANGE_WRITE); });
#else
    (void)fd;
    (void)from;
    (void)count;
    return 0;
#endif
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

int LastFailure() { return errno; }
void SetLastFailure(int code) { errno = code; }

Handle StandardInput() { return STDIN_FILENO; }
Handle StandardOutput() { return STDOUT_FILENO; }

int InOutCode(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return kInvalidName;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case ETXTBSY: return kSharingViolation;  // the file is a running program: in use
    case ENOSPC:
    case EDQUOT: return kNoSpaceOnDisk;
    default: return kOtherErrnoBase + errnoValue;
    }
}

int OpenFailureCode(int errnoValue, std::string_view name)
{
    if (errnoValue != ENOENT) return InOutCode(errnoValue);
    const std::string folder = ExtractFilePath(name, PathRule::Posix);
    if (folder.empty()) return kFileNotFound;  // in the current folder, which exists
    FileInfo info;
    const bool folderExists = SystemCalls().Stat(folder.c_str(), info) == 0 && info.kind == FileKind::Folder;
    return folderExists ? kFileNotFound : kInvalidName;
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

}  // namespace tarvel::sys

#endif  // !_WIN32
