#pragma once
// Where a repair's result lines go: the result file it names, or, for the
// check, nowhere (each line is handed to a hook, counted and dropped).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/linefile.h"

namespace tarvel {

class RepairOutput {
public:
    virtual ~RepairOutput() = default;
    // Begins the result under the name the repair gives it.
    virtual void Create(const std::string& name) = 0;
    virtual void WriteLine(std::string_view line) = 0;
    // Ends the result once every line is written.
    virtual void Close() = 0;
};

// The result as a line file of that name.
class FileOutput : public RepairOutput {
public:
    void Create(const std::string& name) override
    {
        file_.Bind(name);
        file_.Create();
    }
    void WriteLine(std::string_view line) override { file_.WriteLine(line); }
    void Close() override { file_.Close(); }

private:
    LineFile file_;
};

// No file at all: every line goes to the hook and is dropped.
class DiscardedOutput : public RepairOutput {
public:
    using LineHook = std::function<void(std::string_view line)>;
    explicit DiscardedOutput(LineHook lineWritten) : lineWritten_(std::move(lineWritten)) {}

    void Create(const std::string&) override {}
    void WriteLine(std::string_view line) override
    {
        ++lines_;
        if (lineWritten_) lineWritten_(line);
    }
    void Close() override {}
    int64_t Lines() const { return lines_; }

private:
    LineHook lineWritten_;
    int64_t lines_ = 0;
};

}  // namespace tarvel
