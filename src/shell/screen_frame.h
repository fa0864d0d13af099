#pragma once
// One frame of a 60 Hz screen. A run's progress reaches the screen at most
// once a frame: both backends hold back painting and label changes by it.

#include <chrono>

namespace tarvel {

inline constexpr std::chrono::milliseconds kFrame{16};

// How long pending-input processing may go without asking the system for
// input: what the user does reaches the window's handlers within it.
inline constexpr std::chrono::milliseconds kInputCheck{4};

}  // namespace tarvel
