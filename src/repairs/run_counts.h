#pragma once
// What a repair's run did with the IMAGE file's lines: the window says so
// when a run found nothing to do.

#include <cstdint>

namespace tarvel {

struct RunCounts {
    // Lines with a UNO field (two ";"): the item records the repairs work on.
    int64_t itemLines = 0;
    // Lines the result holds changed: restored, fixed, or for the outline
    // every line it holds (the outline is made anew).
    int64_t changedLines = 0;
};

}  // namespace tarvel
