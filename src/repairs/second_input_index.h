#pragma once
// The second input of a repair (the backup IMAGE, the old STRUCT file), read
// once through its line file into an index at the moment the search line by
// line would first read it. A failure that ends the reading is kept: the
// search line by line meets it only when it reads past the lines loaded, so
// it is raised for the first search that finds nothing among them. A file
// that changed while it was read fails the run at once.

#include <exception>
#include <optional>
#include <string>

#include "data/errors.h"
#include "data/linefile.h"
#include "data/syscalls.h"

namespace tarvel {

template <class Index>
class SecondInputIndex {
public:
    explicit SecondInputIndex(LineFile& file) : file_(file) {}

    // The index; the file is read on the first call.
    Index& Get()
    {
        if (!index_) Load();
        return *index_;
    }

    // For a search that found nothing: raises the failure that ended the reading.
    void NothingFound() const
    {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void Load()
    {
        sys::FileInfo info;
        const bool known = !file_.Name().empty() && sys::SystemCalls().Stat(file_.Name().c_str(), info) == 0;
        index_.emplace(known && info.size > 0 ? static_cast<size_t>(info.size) : 0);
        try {
            // As a search does: back to the start, then line by line up to the end test.
            TextSeek(file_, 0);
            std::string line;
            do {
                file_.ReadLine(line);
                index_->AddLine(line);
            } while (!file_.Eof());
        } catch (const EInOutError& error) {
            // A file that changed while it was read is no one version of it:
            // what was found in it holds for neither.
            if (error.ErrorCode() == kChangedWhileReadCode) throw;
            failure_ = std::current_exception();  // raised later, by NothingFound
        } catch (const Exception&) {
            failure_ = std::current_exception();
        }
        index_->Build();
    }

    LineFile& file_;
    std::optional<Index> index_;
    std::exception_ptr failure_;
};

}  // namespace tarvel
