#pragma once
// The codes of I/O errors (EInOutError), each defined here once. They are
// the codes Windows gives for its failures, where it has one, and the line
// file's own from 100 on; on Linux the system-call layer turns errno into
// them (sys::InOutCode).

namespace tarvel {

constexpr int kFileNotFound = 2;
constexpr int kInvalidName = 3;  // also a folder of the path that does not exist
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kSharingViolation = 32;  // in use by another program, or the result is an input
constexpr int kReadBeyondEnd = 100;
constexpr int kDiskFull = 101;
constexpr int kNeverBound = 102;  // no name bound to the file
constexpr int kNotOpen = 103;
constexpr int kNotOpenForReading = 104;
constexpr int kOpenForReading = 105;  // written to while open for reading
constexpr int kInvalidNumericInput = 106;
constexpr int kNoSpaceOnDisk = 112;  // the system's code for a full disk

}  // namespace tarvel
