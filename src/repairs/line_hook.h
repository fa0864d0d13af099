#pragma once
// What a repair calls after every input line: the window processes pending
// input there, the command line counts the lines.

#include <functional>

namespace tarvel {

using LineHook = std::function<void()>;

}  // namespace tarvel
