#pragma once
// The seam between the program and the operating system's files. Every file
// question and call of the line-file and table layers, the repairs and the
// windows' file-name fields goes through SystemCalls() so that a test can put
// a replacement in place and make any call fail with any code. The
// calls keep the POSIX convention on both systems: -1 (or a negative count)
// on failure, with the failure's code in LastFailure(): errno on POSIX, the
// system's own error code (GetLastError) on Windows.
//
// File names are UTF-8 on both systems; the Windows calls take them as UTF-16
// (long ones in the \\?\ form), so any name works whatever the code page.
// Windows handles are binary: nothing translates CR LF.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::sys {

// An open file: a descriptor on POSIX, a HANDLE's value on Windows.
#ifdef _WIN32
using Handle = std::intptr_t;
#else
using Handle = int;
#endif
constexpr Handle kNoHandle = -1;

// A position in a file, or its size: 64 bits on every system.
using Offset = std::int64_t;
// The bytes a read or write moved; negative on failure.
using ByteCount = std::ptrdiff_t;

// How a file is opened. No open waits (a FIFO with nobody at its other end
// would hold it for ever) and no file is handed on to child programs. Only
// existing files are opened: new ones come from CreateNew.
enum class OpenMode {
    // For reading. On Windows shared with readers only: a file that another
    // program writes is refused with the sharing violation (32).
    Read,
    // For reading while other programs may write the file (the table, which
    // the inventory program may hold open). The same as Read on POSIX.
    ReadBesideWriters,
    // For writing, neither created nor emptied. On Windows shared with readers only.
    Write,
};

// Where a Seek counts from.
enum class SeekFrom { Start, Current, End };

enum class LockKind { Shared, Exclusive };

// What a name leads to, symbolic links followed.
enum class FileKind { Regular, Folder, Pipe, Device, Other };

// What makes a file the same file under every name it has (hard links, other
// spellings, symbolic links followed): here the device and the inode; on
// Windows the volume serial number and the file index.
struct FileId {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileId& other) const { return volume == other.volume && index == other.index; }
    bool operator!=(const FileId& other) const { return !(*this == other); }
};

struct FileInfo {
    FileKind kind = FileKind::Other;
    Offset size = 0;  // of a regular file; 0 for the others
    FileId id;
};

// One name in a folder ("." and ".." are never listed), with the kind of what
// it leads to (Other when that cannot be told, as for a broken link).
struct FolderEntry {
    std::string name;  // UTF-8 on Windows; the folder's own bytes on POSIX
    FileKind kind = FileKind::Other;
};

// Whether a rename may replace a file that has the new name already.
enum class RenameMode { Replace, NoReplace };

// What stands at a name itself, a link not followed, and where it leads.
struct NameEntry {
    bool exists = false;              // something stands there, a link that leads nowhere too
    bool isLink = false;              // a symbolic link (on Windows a reparse point)
    std::optional<FileKind> leadsTo;  // links followed; none when that leads nowhere
    bool ownedByCaller = false;       // the entry itself belongs to the effective user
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
    virtual Handle Open(const char* path, OpenMode mode);
    virtual ByteCount Read(Handle fd, void* buffer, size_t count);
    virtual ByteCount Write(Handle fd, const void* buffer, size_t count);
    // The new position, or -1.
    virtual Offset Seek(Handle fd, Offset offset, SeekFrom from);
    virtual int Close(Handle fd);
    // What a name leads to (links followed), and what an open file is. On
    // Windows a device's name (NUL, CON, COM1, AUX.txt ...) is a Device
    // without the device being opened.
    virtual int Stat(const char* path, FileInfo& info);
    virtual int FileStat(Handle fd, FileInfo& info);
    // The names in a folder, in the order the system gives them.
    virtual int ListFolder(const char* folder, std::vector<FolderEntry>& entries);
    // The name made absolute, with "." and ".." resolved as written (links
    // are not looked at), in the system's spelling of separators.
    virtual int AbsoluteName(const char* path, std::string& absolute);
    // Reads and writes of an open file wait from now on, as usual; nothing on Windows.
    virtual int MakeBlocking(Handle fd);
    // Open-file-description lock over the whole file, not waiting (fcntl
    // F_OFD_SETLK). A conflicting lock fails with EAGAIN or EACCES. On Windows
    // the share modes of Open and CreateNew do this, and Lock does nothing.
    virtual int Lock(Handle fd, LockKind kind);

    // The operations a result is written through: a new file beside it, made
    // durable, then given the result's name in one step.

    // Looks at what stands at a name before a result is written there, without
    // opening it: a missing entry is no failure. On Windows a reparse point
    // (a symbolic link, a junction) is a link, a device name such as NUL a
    // Device, and ownedByCaller is always true.
    virtual int LookAtName(const char* path, NameEntry& entry);
    // Creates a file that must not exist yet, open for writing (IsAlreadyExists
    // when the name is taken, a link included), with the rights any new file
    // gets in its folder: on POSIX 0666 less the umask, or the folder's default
    // access list where it has one; on Windows its folder's inherited rights.
    virtual Handle CreateNew(const char* path);
    // Creates a folder that must not exist yet and that nobody but its owner
    // can enter (mkdir 0700; IsAlreadyExists when the name is taken). On
    // Windows it takes its parent's rights.
    virtual int MakePrivateFolder(const char* path);
    // Removes an empty folder.
    virtual int RemoveFolder(const char* path);
    // The rights of an open file. On Windows only whether it is read-only is
    // reported (bits 0444, otherwise 0666), never owned by the caller.
    virtual int RightsOf(Handle fd, AccessRights& rights);
    // Gives an open file these permission bits (fchmod). Nothing on Windows.
    virtual int SetRights(Handle fd, uint32_t bits);
    // Waits until what was written to the file is on the disk (fsync;
    // FlushFileBuffers on Windows).
    virtual int FlushToDisk(Handle fd);
    // Waits until a folder's names are on the disk, such as a name a rename
    // just gave (fsync of the folder; "" is the current folder). Nothing on
    // Windows, where a rename writes its names through.
    virtual int FlushFolder(const char* folder);
    // Starts putting on the disk what was written to [from, from + count) of
    // the file, without waiting for it (sync_file_range on Linux; nothing
    // elsewhere). Only a hint: FlushToDisk still tells whether all got there.
    virtual int StartWriteBack(Handle fd, Offset from, Offset count);
    // Gives the file `from` the name `to` in one step: whoever opens `to` finds
    // either the old file or the new one. NoReplace fails (IsAlreadyExists)
    // when `to` exists; Replace puts the new file in the place of the old one
    // (MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows, and always
    // MOVEFILE_WRITE_THROUGH: the call returns once the new name is on the disk).
    virtual int Rename(const char* from, const char* to, RenameMode mode);
    // Removes the name of a file.
    virtual int Remove(const char* path);
};

// Where a result is written until it is whole. On POSIX inside a private
// folder made beside it, so that the file can have a new file's rights (the
// folder's default access list included) from its creation and still be read
// by nobody else; on Windows beside it, with its folder's inherited rights.
#ifdef _WIN32
constexpr bool kResultsInPrivateFolder = false;
#else
constexpr bool kResultsInPrivateFolder = true;
#endif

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

}  // namespace tarvel::sys
