#pragma once
// File access of the table engine: the table file is held open with a shared
// lock while the table is open (as a line file open for reading is, so that no
// line file can be created over it), and files are read whole. On Windows it
// is held shared with writers, as the inventory program may write it
// meanwhile; a line file's result can then not be renamed over it.

#include <optional>
#include <string>

#include "data/syscalls.h"

namespace tarvel::dbf {

class HeldFile {
public:
    // Opens the file for reading, takes the shared lock and reads it whole;
    // failures raise EDBEngineError. `missingText` is the message for a
    // file that does not exist.
    HeldFile(const std::string& path, const std::string& missingText);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    const std::string& Data() const { return data_; }
    // The file held, by its identity (taken when it was opened).
    const sys::FileId& Identity() const { return identity_; }
    // Gives up the descriptor (and so the lock) but keeps the bytes.
    void Release();

private:
    sys::Handle fd_ = sys::kNoHandle;
    sys::FileId identity_;
    std::string data_;
};

// The production index of a table: the file in the table's folder with the
// table's base name and the extension .mdx in any letter case (a table copied
// from Windows may come as OTHER.DBF with OTHER.MDX). Nothing when absent.
std::optional<std::string> FindProductionIndex(const std::string& tablePath);

}  // namespace tarvel::dbf
