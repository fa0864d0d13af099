#pragma once
// File access of the table engine: the table file is held open with a shared
// lock while the table is open (as a line file open for reading is, so that no
// line file can be created over it), and read where it is needed. On Windows
// it is held shared with writers, as the inventory program may write it
// meanwhile (and may shorten it: a read that finds the file shorter than at
// its opening raises an error); a line file's result can then not be renamed
// over it.

#include <cstdint>
#include <optional>
#include <string>

#include "data/syscalls.h"

namespace tarvel::dbf {

class HeldFile {
public:
    // Opens the file for reading and takes the shared lock; failures raise
    // EDBEngineError. `missingText` is the message for a file that does not
    // exist.
    HeldFile(const std::string& path, const std::string& missingText);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The size the file had when it was opened.
    uint64_t Size() const { return size_; }
    // count bytes from offset; EDBEngineError when the read fails or the file
    // ends before (it was shortened since it was opened).
    void ReadAt(uint64_t offset, size_t count, char* bytes) const;
    // The first count bytes (at most the whole file); errors as ReadAt.
    std::string ReadStart(uint64_t count) const;
    // The file held, by its identity (taken when it was opened).
    const sys::FileId& Identity() const { return identity_; }
    // Gives up the descriptor (and so the lock); no read is possible after.
    void Release();

private:
    sys::Handle fd_ = sys::kNoHandle;
    sys::FileId identity_;
    std::string path_;
    uint64_t size_ = 0;
};

// The production index of a table: the file in the table's folder with the
// table's base name and the extension .mdx in any letter case (a table copied
// from Windows may come as OTHER.DBF with OTHER.MDX). Nothing when absent.
std::optional<std::string> FindProductionIndex(const std::string& tablePath);

}  // namespace tarvel::dbf
