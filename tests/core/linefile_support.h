#pragma once
// Helpers of the line-file tests: system calls that count and fail on
// request, beside the shared temporary folder and whole-file helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "data/syscalls.h"
#include "temp_files.h"
#include "watchdog.h"

namespace tarvel::testing {

// Failure codes for replaced calls, with the I/O error code each gives: on
// POSIX errno values, on Windows the system's error codes.
#ifdef _WIN32
constexpr int kIoFailure = 1117;  // ERROR_IO_DEVICE
constexpr int kIoFailureCode = 1117;
constexpr int kBadHandle = 6;
constexpr int kDiskFull = 112;
constexpr int kBadSeek = 131;  // ERROR_NEGATIVE_SEEK
constexpr int kBadSeekCode = 131;
constexpr int kNoLocks = 50;  // ERROR_NOT_SUPPORTED
constexpr int kAccessRefused = 5;
#else
constexpr int kIoFailure = EIO;
constexpr int kIoFailureCode = sys::kOtherErrnoBase + EIO;
constexpr int kBadHandle = EBADF;
constexpr int kDiskFull = ENOSPC;
constexpr int kBadSeek = EINVAL;
constexpr int kBadSeekCode = sys::kOtherErrnoBase + EINVAL;
constexpr int kNoLocks = ENOLCK;
constexpr int kAccessRefused = EROFS;
#endif

enum class Call {
    Open, Read, Write, Seek, Close, Stat, FileStat, ListFolder, AbsoluteName, Lock,
    CreateNew, FlushToDisk, StartWriteBack, Rename, Remove, LookAtName, RightsOf, SetRights,
    MakePrivateFolder, RemoveFolder, FlushFolder, Count
};

// The real calls, counted; a call can be made to fail with a code (errno;
// on Windows the system's error code) at its
// n-th use from now on, and writes can be cut short.
class FaultyCalls : public sys::Calls {
public:
    FaultyCalls() { previous_ = sys::ReplaceSystemCalls(this); }
    ~FaultyCalls() override { sys::ReplaceSystemCalls(previous_); }
    FaultyCalls(const FaultyCalls&) = delete;
    FaultyCalls& operator=(const FaultyCalls&) = delete;

    void FailAt(Call call, int nth, int err) { failures_[Index(call)] = {counts_[Index(call)] + nth, err}; }
    void Heal() { failures_ = {}; writeLimit_ = 0; }
    // Every lock fails as on a file system that keeps none.
    void NoLocks() { noLocks_ = true; }
    // Reads fail only on the file opened under this name (opened from now on).
    void ReadsOf(const std::string& path) { readPath_ = path; }
    // Every write takes at most this many bytes (0: no limit).
    void LimitWrites(size_t bytes) { writeLimit_ = bytes; }
    int CountOf(Call call) const { return counts_[Index(call)]; }
    // Every file and name is reported as someone else's, as files that another
    // user planted would be.
    void OwnedByOthers() { ownedByOthers_ = true; }
    // Called before every write, with the descriptor written to.
    void BeforeWrite(std::function<void(sys::Handle fd)> hook) { beforeWrite_ = std::move(hook); }
    // Called before every read, with the descriptor read from.
    void BeforeRead(std::function<void(sys::Handle fd)> hook) { beforeRead_ = std::move(hook); }
    // Called before every rename, with its names.
    void BeforeRename(std::function<void(const char* from, const char* to)> hook) { beforeRename_ = std::move(hook); }
    // The descriptor of the file last opened under this name (kNoHandle: none).
    sys::Handle OpenedAs(const std::string& path) const
    {
        const auto found = std::find_if(opened_.rbegin(), opened_.rend(), [&](const auto& o) { return o.first == path; });
        return found == opened_.rend() ? sys::kNoHandle : found->second;
    }

    sys::Handle Open(const char* path, sys::OpenMode mode) override
    {
        if (Next(Call::Open)) return sys::kNoHandle;
        const sys::Handle fd = Calls::Open(path, mode);
        if (!readPath_.empty() && readPath_ == path) readFd_ = fd;
        if (fd != sys::kNoHandle) opened_.emplace_back(path, fd);
        return fd;
    }
    sys::ByteCount Read(sys::Handle fd, void* buffer, size_t count) override
    {
        if (beforeRead_) beforeRead_(fd);
        if (!readPath_.empty() && fd != readFd_) return Calls::Read(fd, buffer, count);
        return Next(Call::Read) ? -1 : Calls::Read(fd, buffer, count);
    }
    sys::ByteCount Write(sys::Handle fd, const void* buffer, size_t count) override
    {
        if (beforeWrite_) beforeWrite_(fd);
        if (Next(Call::Write)) return -1;
        return Calls::Write(fd, buffer, writeLimit_ ? std::min(count, writeLimit_) : count);
    }
    sys::Offset Seek(sys::Handle fd, sys::Offset offset, sys::SeekFrom from) override
    {
        return Next(Call::Seek) ? -1 : Calls::Seek(fd, offset, from);
    }
    int Close(sys::Handle fd) override
    {
        const bool fail = Next(Call::Close);
        const int result = Calls::Close(fd);  // the descriptor goes all the same
        if (fail) sys::SetLastFailure(failures_[Index(Call::Close)].err);
        return fail ? -1 : result;
    }
    int Stat(const char* path, sys::FileInfo& info) override
    {
        return Next(Call::Stat) ? -1 : Calls::Stat(path, info);
    }
    int FileStat(sys::Handle fd, sys::FileInfo& info) override
    {
        return Next(Call::FileStat) ? -1 : Calls::FileStat(fd, info);
    }
    int ListFolder(const char* folder, std::vector<sys::FolderEntry>& entries) override
    {
        return Next(Call::ListFolder) ? -1 : Calls::ListFolder(folder, entries);
    }
    int AbsoluteName(const char* path, std::string& absolute) override
    {
        return Next(Call::AbsoluteName) ? -1 : Calls::AbsoluteName(path, absolute);
    }
    int Lock(sys::Handle fd, sys::LockKind kind) override
    {
        if (noLocks_) {
            sys::SetLastFailure(kNoLocks);
            return -1;
        }
        return Next(Call::Lock) ? -1 : Calls::Lock(fd, kind);
    }
    sys::Handle CreateNew(const char* path) override
    {
        return Next(Call::CreateNew) ? sys::kNoHandle : Calls::CreateNew(path);
    }
    int FlushToDisk(sys::Handle fd) override { return Next(Call::FlushToDisk) ? -1 : Calls::FlushToDisk(fd); }
    int StartWriteBack(sys::Handle fd, sys::Offset from, sys::Offset count) override
    {
        writeBacks_.emplace_back(from, count);
        return Next(Call::StartWriteBack) ? -1 : Calls::StartWriteBack(fd, from, count);
    }
    // The ranges StartWriteBack was asked for, in order.
    const std::vector<std::pair<sys::Offset, sys::Offset>>& WriteBacks() const { return writeBacks_; }
    int Rename(const char* from, const char* to, sys::RenameMode mode) override
    {
        if (beforeRename_) beforeRename_(from, to);
        return Next(Call::Rename) ? -1 : Calls::Rename(from, to, mode);
    }
    int Remove(const char* path) override { return Next(Call::Remove) ? -1 : Calls::Remove(path); }
    int LookAtName(const char* path, sys::NameEntry& entry) override
    {
        if (Next(Call::LookAtName) || Calls::LookAtName(path, entry) != 0) return -1;
        if (ownedByOthers_) entry.ownedByCaller = false;
        return 0;
    }
    int RightsOf(sys::Handle fd, sys::AccessRights& rights) override
    {
        if (Next(Call::RightsOf) || Calls::RightsOf(fd, rights) != 0) return -1;
        if (ownedByOthers_) rights.ownedByCaller = false;
        return 0;
    }
    int SetRights(sys::Handle fd, uint32_t bits) override
    {
        return Next(Call::SetRights) ? -1 : Calls::SetRights(fd, bits);
    }
    int MakePrivateFolder(const char* path) override
    {
        return Next(Call::MakePrivateFolder) ? -1 : Calls::MakePrivateFolder(path);
    }
    int RemoveFolder(const char* path) override { return Next(Call::RemoveFolder) ? -1 : Calls::RemoveFolder(path); }
    int FlushFolder(const char* folder) override { return Next(Call::FlushFolder) ? -1 : Calls::FlushFolder(folder); }

private:
    std::vector<std::pair<sys::Offset, sys::Offset>> writeBacks_;
    struct Failure {
        int at = 0;  // the count at which the call fails; 0: never
        int err = 0;
    };
    static size_t Index(Call call) { return static_cast<size_t>(call); }

    bool Next(Call call)
    {
        const int count = ++counts_[Index(call)];
        const Failure& failure = failures_[Index(call)];
        if (failure.at != count) return false;
        sys::SetLastFailure(failure.err);
        return true;
    }

    std::array<int, static_cast<size_t>(Call::Count)> counts_{};
    std::array<Failure, static_cast<size_t>(Call::Count)> failures_{};
    size_t writeLimit_ = 0;
    bool noLocks_ = false;
    bool ownedByOthers_ = false;
    std::function<void(sys::Handle)> beforeWrite_;
    std::function<void(sys::Handle)> beforeRead_;
    std::function<void(const char*, const char*)> beforeRename_;
    std::vector<std::pair<std::string, sys::Handle>> opened_;
    std::string readPath_;
    sys::Handle readFd_ = sys::kNoHandle;
    sys::Calls* previous_ = nullptr;
};

}  // namespace tarvel::testing
