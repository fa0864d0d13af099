#pragma once
// The seam between the data layer and the operating system. Every system call
// of the line-file and table layers goes through SystemCalls() so that a test
// can put a replacement in place and make any call fail with any code. The
// calls keep the POSIX convention on both systems: -1 (or a negative count) on
// failure, with the failure's code in LastFailure(): errno on POSIX, the
// system's own error code (GetLastError) on Windows.
//
// File names are UTF-8 on both systems; the Windows calls take them as UTF-16
// (long ones in the \\?\ form), so any name works whatever the code page.
// Windows handles are binary: nothing translates CR LF.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
// Open flags that only POSIX knows; Windows neither waits at an open nor
// passes handles on to child programs unless asked.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#endif

namespace tarvel::sys {

// An open file: a descriptor on POSIX, a HANDLE's value on Windows.
#ifdef _WIN32
using Handle = intptr_t;
#else
using Handle = int;
#endif
constexpr Handle kNoHandle = -1;

enum class LockKind { Shared, Exclusive };

class Calls {
public:
    virtual ~Calls() = default;
    // flags: O_RDONLY, or O_WRONLY | O_CREAT (with O_NONBLOCK, O_CLOEXEC on
    // POSIX). On Windows a reader shares the file with readers only, and so
    // does a writer; a conflict fails with the sharing violation (32).
    virtual Handle Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(Handle file, void* buffer, size_t count);
    virtual ssize_t Write(Handle file, const void* buffer, size_t count);
    virtual off_t Seek(Handle file, off_t offset, int whence);
    virtual int Close(Handle file);
    virtual int Truncate(Handle file, off_t length);
    // Only the kind of file (S_ISDIR, S_ISREG) and st_size are filled on Windows.
    virtual int Stat(const char* path, struct stat* info);
    virtual int FileStat(Handle file, struct stat* info);
    // Clears O_NONBLOCK from the descriptor's flags (fcntl F_SETFL); nothing on Windows.
    virtual int MakeBlocking(Handle file);
    // Open-file-description lock over the whole file, not waiting (fcntl
    // F_OFD_SETLK). A conflicting lock fails with EAGAIN or EACCES. On Windows
    // the share mode of Open does this, and Lock does nothing.
    virtual int Lock(Handle file, LockKind kind);
};

// The calls in force.
Calls& SystemCalls();
// Puts replacement calls in force (nullptr: the real ones); returns the ones
// that were in force. The replacement must outlive its use.
Calls* ReplaceSystemCalls(Calls* calls);

// The code of the last failed call (errno; on Windows the system's error
// code), and its setting, for replacement calls that fail on purpose.
int LastFailure();
void SetLastFailure(int code);

// The standard input and output of the process (kNoHandle when it has none).
Handle StandardInput();
Handle StandardOutput();

// I/O error codes of failures. On Windows the system's code is the I/O code.
// On POSIX the codes the callers know keep their Windows numbers: 2 file not
// found, 3 invalid name or missing folder, 4 too many open files, 5 access
// refused, 6 bad handle, 32 sharing violation, 112 disk full. Every other
// errno e is reported as 10000 + e, a range that no code of the table and no
// code the line file sets itself can fall into.
constexpr int kOtherErrnoBase = 10000;
int InOutCode(int failure);
// The same for a failed open of a named file: a missing file gives 2 when its
// folder exists and 3 when the folder is missing too.
int OpenFailureCode(int failure, std::string_view name);
// True when a failed Lock met a lock of someone else (the sharing violation).
bool IsLockConflict(int failure);
// True when a failed Lock means the file system keeps no such locks.
bool LocksUnsupported(int failure);
// True when a failed Open met a file that another program holds (Windows).
bool IsSharingViolation(int failure);
// True when a failed Open found no such file or folder.
bool IsMissingFile(int failure);
// True when a failed Read met a pipe whose writer has gone: the end of data.
bool IsBrokenPipe(int failure);
// The system's text for a failure, in English where the system has it.
std::string FailureText(int failure);

// The path object of a UTF-8 file name, for std::filesystem.
std::filesystem::path FileSystemPath(std::string_view name);
// Whether two names denote the same file (the same device and inode; on
// Windows the same volume serial number and file index), following links;
// nothing when either cannot be looked at.
std::optional<bool> SameFile(const std::string& a, const std::string& b);

}  // namespace tarvel::sys
