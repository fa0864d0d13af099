#pragma once
// What the two halves of the line-file layer share: linefile.cpp (opening,
// the buffer, reading and writing lines) and linefile_result.cpp (a result's
// steps: its temporary file, the hold on its name, the flush and the rename).

#include <string>

#include "data/errors.h"
#include "data/syscalls.h"

namespace tarvel::linefile {

[[noreturn]] inline void FailWith(int failure) { throw EInOutError(sys::InOutCode(failure)); }

// True while a result of this name, with nothing behind the name yet, is
// being written by this process.
bool IsTakenResultName(const std::string& name);

}  // namespace tarvel::linefile
