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

Handle Calls::Open(const char* path, OpenMode mode)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, kNoHandle);
    const bool writing = mode == OpenMode::Write;
    // Readers share the file with readers only, and so does a writer: while a
    // line file writes, other programs may read the file, but no line file
    // may, since it shares with readers only.
    const DWORD access = writing ? GENERIC_WRITE : GENERIC_READ;
    const DWORD sharing = FILE_SHARE_READ | (mode == OpenMode::ReadBesideWriters ? FILE_SHARE_WRITE : 0);
    HANDLE file = CreateFileW(name.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(kNoHandle);
    return reinterpret_cast<Handle>(file);
}

ByteCount Calls::Read(Handle file, void* buffer, size_t count)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, ByteCount{-1});
    DWORD got = 0;
    const DWORD want = count > UINT_MAX / 2 ? UINT_MAX / 2 : static_cast<DWORD>(count);
    if (!ReadFile(AsHandle(file), buffer, want, &got, nullptr)) return Failed(ByteCount{-1});
    return static_cast<ByteCount>(got);
}

ByteCount Calls::Write(Handle file, const void* buffer, size_t count)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, ByteCount{-1});
    DWORD written = 0;
    const DWORD want = count > UINT_MAX / 2 ? UINT_MAX / 2 : static_cast<DWORD>(count);
    if (!WriteFile(AsHandle(file), buffer, want, &written, nullptr)) return Failed(ByteCount{-1});
    return static_cast<ByteCount>(written);
}

Offset Calls::Seek(Handle file, Offset offset, SeekFrom from)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, Offset{-1});
    const DWORD method = from == SeekFrom::Current ? FILE_CURRENT : from == SeekFrom::End ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER distance{}, position{};
    distance.QuadPart = offset;
    if (!SetFilePointerEx(AsHandle(file), distance, &position, method)) return Failed(Offset{-1});
    return static_cast<Offset>(position.QuadPart);
}

int Calls::Close(Handle file)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, -1);
    return CloseHandle(AsHandle(file)) ? 0 : Failed(-1);
}

namespace {
FileKind KindOf(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
}

FileInfo InfoOf(const BY_HANDLE_FILE_INFORMATION& data)
{
    const FileKind kind = KindOf(data.dwFileAttributes);
    const uint64_t size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return FileInfo{kind, kind == FileKind::Regular ? static_cast<Offset>(size) : 0,
                    FileId{data.dwVolumeSerialNumber, (uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow}};
}
}  // namespace

namespace {
// A device has no file index: it is known by its name.
FileInfo DeviceByName(const std::wstring& name)
{
    uint64_t hash = 14695981039346656037u;  // FNV-1a over the name, letter case ignored
    for (const wchar_t c : name) hash = (hash ^ static_cast<uint64_t>(std::towupper(c))) * 1099511628211u;
    return FileInfo{FileKind::Device, 0, FileId{~uint64_t{0} - 1, hash}};
}

bool SameLetters(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return true;
}

// True for a name that the system takes for a device, whatever folder it is
// in: NUL, CON, PRN, AUX, COM0 to COM9, LPT0 to LPT9, CONIN$ and CONOUT$,
// in any letter case, with or without an extension, trailing blanks or a
// colon ("CON:"), and whatever names the device space (\\.\COM1,
// \\.\pipe\x). Opening one, even only to look at it, may wait for ever (a
// serial port under Wine).
// The long form (\\?\) takes every name as a file's, and so does a share's
// name (\\server\share\AUX.txt is a file of the share).
bool IsDeviceName(const std::wstring& name)
{
    if (name.starts_with(L"\\\\?\\")) return false;
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    const bool shareName = name.size() > 2 && separator(name[0]) && separator(name[1]) &&
                           !((name[2] == L'.' || name[2] == L'?') && (name.size() == 3 || separator(name[3])));
    if (shareName) return false;
    if (name.starts_with(L"\\\\.\\"))  // \\.\C:\... still names a file of drive C
        return !(name.size() >= 7 && name[5] == L':' && (name[6] == L'\\' || name[6] == L'/'));
    // The last part of the name, after a drive's letter; what follows its
    // first dot or colon (an extension, "COM1:", a stream) leaves it a device.
    size_t start = name.size() >= 2 && name[1] == L':' ? 2 : 0;
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash >= start) start = slash + 1;
    std::wstring_view base = std::wstring_view(name).substr(start);
    base = base.substr(0, base.find_first_of(L".:"));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (SameLetters(base, device)) return true;
    return base.size() == 4 && (SameLetters(base.substr(0, 3), L"COM") || SameLetters(base.substr(0, 3), L"LPT")) &&
           base[3] >= L'0' && base[3] <= L'9';
}
}  // namespace

int Calls::Stat(const char* path, FileInfo& info)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    if (IsDeviceName(name)) {
        info = DeviceByName(name);
        return 0;
    }
    // No access asked for and every sharing allowed: a file open elsewhere is
    // looked at all the same. Backup semantics lets a folder open too; links
    // are followed.
    HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(-1);
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        info = DeviceByName(name);
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    const bool known = GetFileInformationByHandle(file, &data) != 0;
    const int failure = known ? 0 : static_cast<int>(GetLastError());
    CloseHandle(file);
    if (!known) return FailedWith(static_cast<DWORD>(failure), -1);
    info = InfoOf(data);
    return 0;
}

int Calls::FileStat(Handle file, FileInfo& info)
{
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, -1);
    const DWORD type = GetFileType(AsHandle(file));
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return Failed(-1);
        // A device or pipe (NUL, CON, a named pipe) has no file index: it gets
        // an identity of its own handle, which no file on a volume can have.
        const FileKind kind = type == FILE_TYPE_PIPE ? FileKind::Pipe : FileKind::Device;
        info = FileInfo{kind, 0, FileId{~uint64_t{0}, static_cast<uint64_t>(file)}};
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(AsHandle(file), &data)) return Failed(-1);
    info = InfoOf(data);
    return 0;
}

int Calls::ListFolder(const char* folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    std::string prefix = *folder ? folder : ".";
    if (prefix.back() != '\\' && prefix.back() != '/' && prefix.back() != ':') prefix += '\\';
    std::wstring pattern;
    if (!SystemFileName((prefix + "*").c_str(), pattern)) return FailedWith(ERROR_INVALID_NAME, -1);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root folder with nothing in it has not even "." and "..".
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : Failed(-1);
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        FolderEntry entry{Utf8FromWide(name), KindOf(found.dwFileAttributes)};
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            FileInfo info;  // a link: the kind of what it leads to
            entry.kind = Stat((prefix + entry.name).c_str(), info) == 0 ? info.kind : FileKind::Other;
        }
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    const DWORD failure = GetLastError();
    FindClose(search);
    return failure == ERROR_NO_MORE_FILES ? 0 : FailedWith(failure, -1);
}

int Calls::AbsoluteName(const char* path, std::string& absolute)
{
    std::wstring name;
    if (!Utf16FromUtf8(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return Failed(-1);
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    absolute = Utf8FromWide(full);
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
// Opens a name for no access at all, which reaches a device's attributes
// without the device. followLinks false: a reparse point itself.
HANDLE OpenToLookAt(const std::wstring& name, bool followLinks)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

bool IsReparsePoint(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION data{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &data) &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
}  // namespace

int Calls::LookAtName(const char* path, NameEntry& entry)
{
    entry = NameEntry{};
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    entry.ownedByCaller = true;
    HANDLE file = OpenToLookAt(name, false);
    if (file == INVALID_HANDLE_VALUE) return IsMissingFile(static_cast<int>(GetLastError())) ? 0 : Failed(-1);
    entry.exists = true;
    entry.isLink = IsReparsePoint(file);
    if (entry.isLink) {
        CloseHandle(file);
        file = OpenToLookAt(name, true);
        if (file == INVALID_HANDLE_VALUE) {
            // ERROR_CANT_ACCESS_FILE: a kind of reparse point that the system cannot follow.
            const DWORD failure = GetLastError();
            return LeadsNowhere(static_cast<int>(failure)) || failure == ERROR_CANT_ACCESS_FILE ? 0
                                                                                               : FailedWith(failure, -1);
        }
    }
    FileInfo info;
    const int result = Calls::FileStat(reinterpret_cast<Handle>(file), info);
    CloseHandle(file);
    if (result != 0) return -1;
    entry.leadsTo = info.kind;
    return 0;
}

int Calls::MakePrivateFolder(const char* path)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    return CreateDirectoryW(name.c_str(), nullptr) ? 0 : Failed(-1);
}

int Calls::RemoveFolder(const char* path)
{
    std::wstring name;
    if (!SystemFileName(path, name)) return FailedWith(ERROR_INVALID_NAME, -1);
    return RemoveDirectoryW(name.c_str()) ? 0 : Failed(-1);
}

// The read-only attribute holds for everyone, administrators included.
int Calls::RightsOf(Handle file, AccessRights& rights)
{
    rights = AccessRights{};
    if (IsNoHandle(file)) return FailedWith(ERROR_INVALID_HANDLE, -1);
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(AsHandle(file), &data)) return Failed(-1);
    rights.bits = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    return 0;
}

int Calls::SetRights(Handle, uint32_t) { return 0; }

int Calls::FlushFolder(const char*) { return 0; }

// The system writes a file's data back on its own; nothing to start.
int Calls::StartWriteBack(Handle, Offset, Offset) { return 0; }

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

}  // namespace tarvel::sys

#endif  // _WIN32
