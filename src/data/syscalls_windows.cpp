// The Windows calls of the system-call seam (the POSIX ones are in syscalls.cpp).
#ifdef _WIN32

#include "data/syscalls.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cwctype>
#include <string>

#include "data/widechars.h"

namespace tarvel::sys {

namespace {

thread_local int lastFailure = 0;

// Records the system's code of the call that just failed.
template <typename Result>
Result Failed(Result result)
{
    lastFailure = static_cast<int>(GetLastError());
    return result;
}

template <typename Result>
Result FailedWith(DWORD code, Result result)
{
    lastFailure = static_cast<int>(code);
    return result;
}

HANDLE AsHandle(Handle file) { return reinterpret_cast<HANDLE>(file); }

bool IsNoHandle(Handle file) { return file == kNoHandle || file == 0; }

}  // namespace

Handle Calls::Open(const char* path, int flags, mode_t)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, kNoHandle);
    const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
    // Readers share the file with readers only, and so does a writer: while a
    // line file writes, other programs may read the file, but no line file
    // may, since it shares with readers only.
    const DWORD access = writing ? GENERIC_WRITE : GENERIC_READ;
    const DWORD sharing = FILE_SHARE_READ | (!writing && (flags & kShareWithWriters) ? FILE_SHARE_WRITE : 0);
    // Only existing files are opened: new ones come from CreateNew.
    HANDLE file = CreateFileW(name.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(kNoHandle);
    return reinterpret_cast<Handle>(file);
}

ssize_t Calls::Read(Handle file, void* buffer, size_t count)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, ssize_t{-1});
    DWORD got = 0;
    const DWORD want = count > UINT_MAX / 2 ? UINT_MAX / 2 : static_cast<DWORD>(count);
    if (!ReadFile(AsHandle(file), buffer, want, &got, nullptr)) return Failed(ssize_t{-1});
    return static_cast<ssize_t>(got);
}

ssize_t Calls::Write(Handle file, const void* buffer, size_t count)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, ssize_t{-1});
    DWORD written = 0;
    const DWORD want = count > UINT_MAX / 2 ? UINT_MAX / 2 : static_cast<DWORD>(count);
    if (!WriteFile(AsHandle(file), buffer, want, &written, nullptr)) return Failed(ssize_t{-1});
    return static_cast<ssize_t>(written);
}

off_t Calls::Seek(Handle file, off_t offset, int whence)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, off_t{-1});
    const DWORD method = whence == SEEK_CUR ? FILE_CURRENT : whence == SEEK_END ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER distance{}, position{};
    distance.QuadPart = offset;
    if (!SetFilePointerEx(AsHandle(file), distance, &position, method)) return Failed(off_t{-1});
    return static_cast<off_t>(position.QuadPart);
}

int Calls::Close(Handle file)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, -1);
    return CloseHandle(AsHandle(file)) ? 0 : Failed(-1);
}

int Calls::Stat(const char* path, struct stat* info)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return Failed(-1);
    *info = {};
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info->st_mode = folder ? S_IFDIR : S_IFREG;
    info->st_size = static_cast<off_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    return 0;
}

int Calls::FileStat(Handle file, struct stat* info)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, -1);
    *info = {};
    const DWORD type = GetFileType(AsHandle(file));
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return Failed(-1);
        info->st_mode = type == FILE_TYPE_PIPE ? _S_IFIFO : _S_IFCHR;  // read as it comes, never a result
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(AsHandle(file), &data)) return Failed(-1);
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info->st_mode = folder ? S_IFDIR : S_IFREG;
    info->st_size = static_cast<off_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    return 0;
}

int Calls::MakeBlocking(Handle) { return 0; }

int Calls::Lock(Handle, LockKind) { return 0; }

// Shared with readers only, as every writer: no line file reads it before it is whole.
Handle Calls::CreateNew(const char* path)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, kNoHandle);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(kNoHandle);
    return reinterpret_cast<Handle>(file);
}

namespace {
// The kind of an open file; a reparse point counts as a link only when asked.
EntryKind KindOf(HANDLE file, bool reparsePointIsLink, DWORD& failure)
{
    failure = NO_ERROR;
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN) failure = GetLastError();
        return EntryKind::Other;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(file, &data)) {
        failure = GetLastError();
        return EntryKind::Other;
    }
    if (reparsePointIsLink && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return EntryKind::Link;
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::Regular;
}

// Opens a name for no access at all, which reaches a device's attributes
// without the device; followLinks false: a reparse point itself.
int LookAt(const std::wstring& name, bool followLinks, EntryKind& kind)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, flags, nullptr);
    kind = EntryKind::Missing;
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        return IsMissingFile(static_cast<int>(failure)) ? 0 : FailedWith(failure, -1);
    }
    DWORD failure = NO_ERROR;
    kind = KindOf(file, !followLinks, failure);
    CloseHandle(file);
    return failure == NO_ERROR ? 0 : FailedWith(failure, -1);
}
}  // namespace

int Calls::LookAtName(const char* path, NameEntry& entry)
{
    entry = NameEntry{};
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    entry.ownedByCaller = true;
    if (LookAt(name, false, entry.kind) != 0) return -1;
    entry.leadsTo = entry.kind;
    if (entry.kind != EntryKind::Link) return 0;
    // A link that leads nowhere, or round in a circle, leads to nothing.
    // ERROR_CANT_ACCESS_FILE: a kind of reparse point that the system cannot follow.
    if (LookAt(name, true, entry.leadsTo) == 0) return 0;
    if (!LeadsNowhere(lastFailure) && lastFailure != ERROR_CANT_ACCESS_FILE) return -1;
    entry.leadsTo = EntryKind::Missing;
    return 0;
}

int Calls::RightsOf(Handle, AccessRights& rights)
{
    rights = AccessRights{};
    return 0;
}

int Calls::SetRights(Handle, uint32_t) { return 0; }

uint32_t Calls::NewFileRights() { return 0; }

int Calls::FlushToDisk(Handle file)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, -1);
    return FlushFileBuffers(AsHandle(file)) ? 0 : Failed(-1);
}

int Calls::Rename(const char* from, const char* to, RenameMode mode)
{
    std::wstring source, target;
    if (!SystemFileName(from, source) || !SystemFileName(to, target)) return FailedWith(ERROR_INVALID_NAME, -1);
    // Write-through: the call returns once the new name is on the disk.
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (mode == RenameMode::Replace) flags |= MOVEFILE_REPLACE_EXISTING;
    return MoveFileExW(source.c_str(), target.c_str(), flags) ? 0 : Failed(-1);
}

int Calls::Remove(const char* path)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    return DeleteFileW(name.c_str()) ? 0 : Failed(-1);
}

namespace {
FileId IdOf(const BY_HANDLE_FILE_INFORMATION& data)
{
    return FileId{data.dwVolumeSerialNumber, (uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow};
}
}  // namespace

int Calls::Identify(Handle file, FileId& id)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, -1);
    // A device or pipe (NUL, CON, a named pipe) has no file index: it gets an
    // identity of its own handle, which no file on a volume can have.
    if (GetFileType(AsHandle(file)) != FILE_TYPE_DISK) {
        id = FileId{~uint64_t{0}, static_cast<uint64_t>(file)};
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(AsHandle(file), &data)) return Failed(-1);
    id = IdOf(data);
    return 0;
}

int Calls::IdentifyPath(const char* path, FileId& id)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    // No access asked for and every sharing allowed: a file open elsewhere is
    // looked at all the same. Backup semantics lets a folder open too; links
    // are followed.
    HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(-1);
    if (GetFileType(file) != FILE_TYPE_DISK) {
        // A device (NUL, CON) has no file index: it is known by its name.
        CloseHandle(file);
        uint64_t hash = 14695981039346656037u;  // FNV-1a over the name, letter case ignored
        for (const wchar_t c : name) hash = (hash ^ static_cast<uint64_t>(std::towupper(c))) * 1099511628211u;
        id = FileId{~uint64_t{0} - 1, hash};
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    const bool known = GetFileInformationByHandle(file, &data) != 0;
    const int failure = known ? 0 : static_cast<int>(GetLastError());
    CloseHandle(file);
    if (!known) return FailedWith(static_cast<DWORD>(failure), -1);
    id = IdOf(data);
    return 0;
}

int LastFailure() { return lastFailure; }
void SetLastFailure(int code) { lastFailure = code; }

namespace {
Handle Standard(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<Handle>(handle);
}
}  // namespace

Handle StandardInput() { return Standard(STD_INPUT_HANDLE); }
Handle StandardOutput() { return Standard(STD_OUTPUT_HANDLE); }

// The system's codes are the I/O codes: 2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 6 invalid handle, 32 sharing
// violation, 112 disk full, and every other one as it stands.
int InOutCode(int failure) { return failure; }

// The system tells a missing folder (3) from a missing file (2) itself.
int OpenFailureCode(int failure, std::string_view) { return failure; }

bool IsLockConflict(int failure) { return failure == ERROR_LOCK_VIOLATION; }

bool LocksUnsupported(int failure) { return failure == ERROR_NOT_SUPPORTED || failure == ERROR_INVALID_FUNCTION; }

bool IsSharingViolation(int failure) { return failure == ERROR_SHARING_VIOLATION || failure == ERROR_LOCK_VIOLATION; }

bool IsNoSuchFile(int failure) { return failure == ERROR_FILE_NOT_FOUND; }

bool IsMissingFile(int failure) { return failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND; }

bool LeadsNowhere(int failure) { return IsMissingFile(failure) || failure == ERROR_CANT_RESOLVE_FILENAME; }

bool IsAlreadyExists(int failure) { return failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS; }

int AlreadyExistsFailure() { return ERROR_FILE_EXISTS; }

bool IsBrokenPipe(int failure) { return failure == ERROR_BROKEN_PIPE; }

int WriteRefusedFailure() { return ERROR_WRITE_FAULT; }

std::string FailureText(int failure)
{
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageW(flags, nullptr, static_cast<DWORD>(failure), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                  reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        length = FormatMessageW(flags, nullptr, static_cast<DWORD>(failure), 0, reinterpret_cast<wchar_t*>(&text), 0,
                                nullptr);
    std::string result = length ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' ||
                               result.back() == '.'))
        result.pop_back();
    return result.empty() ? "system error " + std::to_string(failure) : result;
}

std::filesystem::path FileSystemPath(std::string_view name)
{
    return std::filesystem::path(WideFromUtf8(name));
}

}  // namespace tarvel::sys

#endif  // _WIN32
