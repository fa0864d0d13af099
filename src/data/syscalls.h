#pragma once
// The seam between the data layer and the operating system. Every system call
// of the line-file and table layers goes through SystemCalls() so that a test
// can put a replacement in place and make any call fail with any code. The
// calls keep the POSIX convention on both systems: -1 (or a negative count)
// on failure, with the failure's code in LastFailure(): errno on POSIX, the
// system's own error code (GetLastError) on Windows.
//
// File names are UTF-8 on both systems; the Windows calls take them as UTF-16
// (long ones in the \\?\ form), so any name works whatever the code page.
// Windows handles are binary: nothing translates CR LF.

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// Open flag: the file is read while other programs may write it (the table,
// which the inventory program may hold open). Only Windows heeds it.
constexpr int kShareWithWriters = 0x10000000;

// What makes a file the same file under every name it has (hard links, other
// spellings, symbolic links followed): here the device and the inode; on
// Windows the volume serial number and the file index.
struct FileId {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileId& other) const { return volume == other.volume && index == other.index; }
    bool operator!=(const FileId& other) const { return !(*this == other); }
};

// Whether a rename may replace a file that has the new name already.
enum class RenameMode { Replace, NoReplace };

// What stands at a name in its folder. Other: a device, a pipe or a socket.
enum class EntryKind { Missing, Regular, Folder, Link, Other };

// The entry at a name, a link not followed, and what a link leads to.
struct NameEntry {
    EntryKind kind = EntryKind::Missing;
    EntryKind leadsTo = EntryKind::Missing;  // a link's final target (Missing: nowhere); else kind
    bool ownedByCaller = false;              // the entry itself belongs to the effective user
};

// The permission bits of an open file (rwx of owner, group and others, and
// the set-ID and sticky bits) and whether it belongs to the effective user.
struct AccessRights {
    uint32_t bits = 0;
    bool ownedByCaller = false;
};

class Calls {
public:
    virtual ~Calls() = default;
    // flags: O_RDONLY or O_WRONLY (with O_NONBLOCK, O_CLOEXEC on POSIX). On
    // Windows a reader shares the file with readers only, and so does a
    // writer; a conflict fails with the sharing violation (32). A reader with
    // kShareWithWriters shares it with writers too.
    virtual Handle Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(Handle fd, void* buffer, size_t count);
    virtual ssize_t Write(Handle fd, const void* buffer, size_t count);
    virtual off_t Seek(Handle fd, off_t offset, int whence);
    virtual int Close(Handle fd);
    // Only the kind of file (S_ISDIR, S_ISREG, S_ISFIFO) and st_size are filled on Windows.
    virtual int Stat(const char* path, struct stat* info);
    virtual int FileStat(Handle fd, struct stat* info);
    // Clears O_NONBLOCK from the descriptor's flags (fcntl F_SETFL); nothing on Windows.
    virtual int MakeBlocking(Handle fd);
    // Open-file-description lock over the whole file, not waiting (fcntl
    // F_OFD_SETLK). A conflicting lock fails with EAGAIN or EACCES. On Windows
    // the share modes of Open and CreateNew do this, and Lock does nothing.
    virtual int Lock(Handle fd, LockKind kind);

    // The operations a result is written through: a new file beside it, made
    // durable, then given the result's name in one step.

    // Looks at what stands at a name before a result is written there, without
    // opening it: a missing entry is no failure. On Windows a reparse point
    // (a symbolic link, a junction) is a link, and a device name such as NUL
    // is Other; ownedByCaller is always true there.
    virtual int LookAtName(const char* path, NameEntry& entry);
    // Creates a file that must not exist yet, open for writing (IsAlreadyExists
    // when the name is taken, a link included), readable and writable by its
    // owner only until SetRights. On Windows it takes its folder's rights.
    virtual Handle CreateNew(const char* path);
    // The rights of an open file. On Windows none are reported (bits 0, not owned).
    virtual int RightsOf(Handle fd, AccessRights& rights);
    // Gives an open file these permission bits (fchmod). Nothing on Windows.
    virtual int SetRights(Handle fd, uint32_t bits);
    // The permission bits a file gets that this process creates as any new
    // file: 0666 less the umask (0 on Windows).
    virtual uint32_t NewFileRights();
    // Waits until what was written to the file is on the disk (fsync;
    // FlushFileBuffers on Windows).
    virtual int FlushToDisk(Handle fd);
    // Gives the file `from` the name `to` in one step: whoever opens `to` finds
    // either the old file or the new one. NoReplace fails (IsAlreadyExists)
    // when `to` exists; Replace puts the new file in the place of the old one
    // (MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows).
    virtual int Rename(const char* from, const char* to, RenameMode mode);
    // Removes the name of a file.
    virtual int Remove(const char* path);
    // The identity of an open file, and of the file a name leads to (links followed).
    virtual int Identify(Handle fd, FileId& id);
    virtual int IdentifyPath(const char* path, FileId& id);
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
// True when the file of a name is not there (its folder may be there).
bool IsNoSuchFile(int failure);
// True when a name leads nowhere: no such file, or no such folder on its way.
bool IsMissingFile(int failure);
// True when a name leads to no file: IsMissingFile, or links that go round in a loop.
bool LeadsNowhere(int failure);
// True when CreateNew or a Rename without replacing met a name that is taken.
bool IsAlreadyExists(int failure);
// The failure of a name that stays taken however often a new one is tried.
int AlreadyExistsFailure();
// True when a failed Read met a pipe whose writer has gone: the end of data.
bool IsBrokenPipe(int failure);
// The failure of a write that took nothing and reported no failure.
int WriteRefusedFailure();
// The system's text for a failure, in English where the system has it.
std::string FailureText(int failure);

// The path object of a UTF-8 file name, for std::filesystem.
std::filesystem::path FileSystemPath(std::string_view name);

}  // namespace tarvel::sys
