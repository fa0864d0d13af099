#include "data/name_end.h"

#include "data/syscalls.h"

namespace tarvel {

#ifdef _WIN32
namespace {

bool IsDroppedAtEnd(char c) { return c == ' ' || c == '.'; }

}  // namespace
#endif

std::string WithoutDroppedEnd(const std::string& name)
{
#ifndef _WIN32
    return name;
#else
    size_t end = name.size();
    while (end > 0 && IsDroppedAtEnd(name[end - 1]))
        --end;
    if (end == name.size() || end == 0 || name.find('\0') != std::string::npos)
        return name;
    const char last = name[end - 1];
    if (last == '/' || last == '\\' || last == ':')
        return name;  // ".", ".." or a name of blanks and dots alone
    const std::string shorter = name.substr(0, end);
    sys::FileInfo asGiven;
    sys::FileInfo asShorter;
    sys::Calls& calls = sys::SystemCalls();
    if (calls.Stat(name.c_str(), asGiven) != 0 || asGiven.kind != sys::FileKind::Regular)
        return name;
    if (calls.Stat(shorter.c_str(), asShorter) != 0 || asShorter.id != asGiven.id)
        return name;
    return shorter;
#endif
}

}  // namespace tarvel
