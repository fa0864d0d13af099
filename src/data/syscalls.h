#pragma once
// The seam between the data layer and the operating system. Every system call
// of the line-file layer goes through SystemCalls() so that a test can put a
// replacement in place and make any call fail with any errno. The calls keep
// the POSIX convention: -1 (or a negative count) with errno set on failure.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace tarvel::sys {

enum class LockKind { Shared, Exclusive };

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

class Calls {
public:
    virtual ~Calls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, size_t count);
    virtual ssize_t Write(int fd, const void* buffer, size_t count);
    virtual off_t Seek(int fd, off_t offset, int whence);
    virtual int Close(int fd);
    virtual int Stat(const char* path, struct stat* info);
    virtual int FileStat(int fd, struct stat* info);
    // Clears O_NONBLOCK from the descriptor's flags (fcntl F_SETFL).
    virtual int MakeBlocking(int fd);
    // Open-file-description lock over the whole file, not waiting (fcntl
    // F_OFD_SETLK). A conflicting lock fails with EAGAIN or EACCES.
    virtual int Lock(int fd, LockKind kind);

    // The operations a result is written through: a new file beside it, made
    // durable, then given the result's name in one step.

    // Creates a file that must not exist yet, open for writing (EEXIST when
    // the name is taken); permissions as for any new file.
    virtual int CreateNew(const char* path);
    // Waits until what was written to the file is on the disk (fsync).
    virtual int FlushToDisk(int fd);
    // Gives the file `from` the name `to` in one step: whoever opens `to` finds
    // either the old file or the new one. NoReplace fails with EEXIST when `to`
    // exists; Replace puts the new file in the place of the old one.
    virtual int Rename(const char* from, const char* to, RenameMode mode);
    // Removes the name of a file.
    virtual int Remove(const char* path);
    // The identity of an open file, and of the file a name leads to (links followed).
    virtual int Identify(int fd, FileId& id);
    virtual int IdentifyPath(const char* path, FileId& id);
};

// The calls in force.
Calls& SystemCalls();
// Puts replacement calls in force (nullptr: the real ones); returns the ones
// that were in force. The replacement must outlive its use.
Calls* ReplaceSystemCalls(Calls* calls);

// I/O error codes of POSIX failures. The codes the callers know keep their
// Windows numbers: 2 file not found, 3 invalid name or missing folder, 4 too
// many open files, 5 access refused, 6 bad handle, 32 sharing violation, 112
// disk full. Every other errno e is reported as 10000 + e, a range that no code
// of the table and no code the line file sets itself can fall into.
constexpr int kOtherErrnoBase = 10000;
int InOutCode(int errnoValue);
// The same for a failed open of a named file: a missing file gives 2 when its
// folder exists and 3 when the folder is missing too.
int OpenFailureCode(int errnoValue, std::string_view name);
// True when a failed Lock met a lock of someone else (the sharing violation).
bool IsLockConflict(int errnoValue);
// True when a failed Lock means the file system keeps no such locks.
bool LocksUnsupported(int errnoValue);

}  // namespace tarvel::sys
