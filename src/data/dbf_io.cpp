#include "data/dbf_io.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "data/bytestrings.h"
#include "data/dbf_errors.h"
#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/syscalls.h"

namespace tarvel::dbf {

namespace {

// Offsets within both files are kept in 32 bits; dBASE's own limit is lower.
constexpr uint64_t kMaxFileSize = UINT32_MAX;

std::string SystemText(int failure) { return sys::FailureText(failure) + "."; }

// A name of a base name's length followed by ".mdx" in any letter case.
bool HasIndexExtension(const std::string& name, size_t baseSize)
{
    return name.size() == baseSize + 4 && SameName(name.substr(baseSize), ".mdx");
}

#ifndef _WIN32
bool IsRegularFile(const std::string& path)
{
    sys::FileInfo info;
    return sys::SystemCalls().Stat(path.c_str(), info) == 0 && info.kind == sys::FileKind::Regular;
}

// The names in the table's folder that end in ".mdx" in any letter case and
// have the base name before it: as given first, then in any letter case.
// Nothing when the folder cannot be listed.
std::vector<sys::FolderEntry> IndexNamesIn(const std::string& folder, const std::string& base)
{
    std::vector<sys::FolderEntry> entries;
    if (sys::SystemCalls().ListFolder(folder.c_str(), entries) != 0) return {};
    std::vector<sys::FolderEntry> exact, loose;
    for (auto& entry : entries) {
        const std::string& name = entry.name;
        if (!HasIndexExtension(name, base.size())) continue;
        if (name.compare(0, base.size(), base) == 0) exact.push_back(std::move(entry));
        else if (SameName(name.substr(0, base.size()), base)) loose.push_back(std::move(entry));
    }
    const auto byName = [](const sys::FolderEntry& a, const sys::FolderEntry& b) { return a.name < b.name; };
    std::sort(exact.begin(), exact.end(), byName);
    std::sort(loose.begin(), loose.end(), byName);
    exact.insert(exact.end(), std::make_move_iterator(loose.begin()), std::make_move_iterator(loose.end()));
    return exact;
}
#endif

}  // namespace

HeldFile::HeldFile(const std::string& path, const std::string& missingText) : path_(path)
{
    auto& calls = sys::SystemCalls();
    // A folder, pipe or device is no table, and is refused without being
    // opened: opening a device may act on it, or wait (a serial port).
    sys::FileInfo seen;
    if (calls.Stat(path.c_str(), seen) == 0 && seen.kind != sys::FileKind::Regular)
        RaiseEngineError(kCannotOpen, kNotAFileMessage, path);
    // Not waiting: a named pipe would otherwise hold the open until a writer
    // comes. Shared with writers: on Windows the inventory program may keep
    // the table open for writing (the shared lock below binds line files only).
    fd_ = calls.Open(path.c_str(), sys::OpenMode::ReadBesideWriters);
    if (fd_ == sys::kNoHandle) {
        const int err = sys::LastFailure();
        if (sys::IsMissingFile(err)) RaiseEngineError(kNoSuchTable, missingText, path);
        // Windows: another program holds the file open for writing.
        if (sys::IsSharingViolation(err))
            RaiseEngineError(kTableLocked, "The file is locked by another program.", path);
        RaiseEngineError(kCannotOpen, "Cannot open the file: " + SystemText(err), path);
    }
    try {
        sys::FileInfo info;
        if (calls.FileStat(fd_, info) != 0)
            RaiseEngineError(kCannotOpen, "Cannot open the file: " + SystemText(sys::LastFailure()), path);
        identity_ = info.id;
        // A folder, pipe or device is no table, and a device may never end.
        if (info.kind != sys::FileKind::Regular)
            RaiseEngineError(kCannotOpen, kNotAFileMessage, path);
        if (static_cast<uint64_t>(info.size) > kMaxFileSize)
            RaiseEngineError(kCannotRead,
                             "The file is too large for a dBASE file (" + std::to_string(info.size) + " bytes).",
                             path);
        if (calls.Lock(fd_, sys::LockKind::Shared) != 0) {
            const int err = sys::LastFailure();
            if (sys::IsLockConflict(err))
                RaiseEngineError(kTableLocked, "The file is locked by another program.", path);
            if (!sys::LocksUnsupported(err))
                RaiseEngineError(kCannotOpen, "Cannot lock the file: " + SystemText(err), path);
        }
        size_ = static_cast<uint64_t>(info.size);
    } catch (...) {
        Release();
        throw;
    }
}

void HeldFile::ReadAt(uint64_t offset, size_t count, char* bytes) const
{
    auto& calls = sys::SystemCalls();
    const auto at = static_cast<sys::Offset>(offset);
    if (fd_ == sys::kNoHandle || calls.Seek(fd_, at, sys::SeekFrom::Start) != at)
        RaiseEngineError(kCannotRead, "Cannot read the file: " + SystemText(sys::LastFailure()), path_);
    for (size_t done = 0; done < count;) {
        const sys::ByteCount got = calls.Read(fd_, bytes + done, count - done);
        if (got < 0) RaiseEngineError(kCannotRead, "Cannot read the file: " + SystemText(sys::LastFailure()), path_);
        if (got == 0)
            RaiseEngineError(kCannotRead,
                             "Cannot read the file: it ends at byte " + std::to_string(offset + done) + " of the " +
                                 std::to_string(size_) + " it had when opened (another program shortened it).",
                             path_);
        done += static_cast<size_t>(got);
    }
}

std::string HeldFile::ReadStart(uint64_t count) const
{
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(std::min(count, size_)));
    } catch (const std::bad_alloc&) {
        RaiseEngineError(kCannotRead, "There is not enough memory to read the file.", path_);
    }
    ReadAt(0, bytes.size(), bytes.data());
    return bytes;
}

HeldFile::~HeldFile() { Release(); }

void HeldFile::Release()
{
    if (fd_ != sys::kNoHandle) sys::SystemCalls().Close(fd_);
    fd_ = sys::kNoHandle;
}

std::optional<std::string> FindProductionIndex(const std::string& tablePath)
{
    const std::string folder = ExtractFilePath(tablePath);
    const std::string fileName = tablePath.substr(folder.size());
    const size_t dot = fileName.rfind('.');
    const std::string base = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);

#ifdef _WIN32
    // The file system ignores letter case: the name is told as the folder
    // spells it, by the file's identity.
    const std::string index = folder + base + ".mdx";
    sys::FileInfo wanted;
    if (sys::SystemCalls().Stat(index.c_str(), wanted) != 0 || wanted.kind != sys::FileKind::Regular)
        return std::nullopt;
    std::vector<sys::FolderEntry> entries;
    if (sys::SystemCalls().ListFolder(folder.c_str(), entries) != 0) return index;
    for (const auto& entry : entries) {
        if (entry.kind != sys::FileKind::Regular || !HasIndexExtension(entry.name, base.size())) continue;
        sys::FileInfo info;
        if (sys::SystemCalls().Stat((folder + entry.name).c_str(), info) == 0 && info.id == wanted.id)
            return folder + entry.name;
    }
    return index;
#else
    for (const char* ext : {".mdx", ".MDX"})
        if (IsRegularFile(folder + base + ext)) return folder + base + ext;
    // Any other mix of letter case.
    for (const auto& entry : IndexNamesIn(folder, base))
        if (entry.kind == sys::FileKind::Regular) return folder + entry.name;
    return std::nullopt;
#endif
}

}  // namespace tarvel::dbf
