#pragma once
// Where a repair's result lines go: the result file it names, or, for the
// check, nowhere (each line is handed to a hook and dropped).

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"
#include "data/linefile.h"
#include "data/syscalls.h"

namespace tarvel {

class RepairOutput {
public:
    virtual ~RepairOutput() = default;
    // Begins the result under the name the repair gives it.
    virtual void Create(const std::string& name) = 0;
    // Refuses, with I/O error 32, a result that is one of the run's inputs.
    virtual void RefuseAmongInputs(std::initializer_list<const LineFile*> inputs,
                                   const std::vector<sys::FileId>& otherInputs = {}) = 0;
    virtual void WriteLine(std::string_view line) = 0;
    // Ends the result once every line is written.
    virtual void Close() = 0;
};

// The result as a line file of that name: written whole at Close, or not at all.
class FileOutput : public RepairOutput {
public:
    void Create(const std::string& name) override
    {
        file_.Bind(name);
        file_.Create();
    }
    void RefuseAmongInputs(std::initializer_list<const LineFile*> inputs,
                           const std::vector<sys::FileId>& otherInputs) override
    {
        RefuseResultAmongInputs(file_, inputs, otherInputs);
    }
    void WriteLine(std::string_view line) override { file_.WriteLine(line); }
    void Close() override { file_.Close(); }

private:
    LineFile file_;
};

// No file at all: nothing is created, held or changed; every line goes to
// the hook and is dropped. A result that is one of the inputs, or what no
// result may replace at its name, is refused as a real run refuses it, and a
// result's name with nothing behind it is kept as taken until the output
// goes, as a real run takes it.
class DiscardedOutput : public RepairOutput {
public:
    using WrittenLineHook = std::function<void(std::string_view line)>;
    explicit DiscardedOutput(WrittenLineHook lineWritten) : lineWritten_(std::move(lineWritten)) {}

    void Create(const std::string& name) override
    {
        name_ = name;
        const FileConcerned concerned(name_);
        LookAtResultName(name);
        identity_ = IdentityOfName(name);
        if (!identity_) taken_.emplace(name);
    }
    void RefuseAmongInputs(std::initializer_list<const LineFile*> inputs,
                           const std::vector<sys::FileId>& otherInputs) override
    {
        const FileConcerned concerned(name_);
        RefuseResultAmongInputs(identity_, inputs, otherInputs);
    }
    void WriteLine(std::string_view line) override
    {
        if (lineWritten_) lineWritten_(line);
    }
    void Close() override {}

private:
    WrittenLineHook lineWritten_;
    std::string name_;
    std::optional<sys::FileId> identity_;
    std::optional<TakenResultName> taken_;
};

}  // namespace tarvel
