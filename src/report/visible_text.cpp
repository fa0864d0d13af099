#include "report/visible_text.h"

namespace tarvel {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

std::string Visible(const std::string& text)
{
    std::string visible = text;
    for (char& c : visible)
        if (c != '\n' && IsControl(c)) c = '?';
    return visible;
}

std::string VisibleName(const std::string& name)
{
    std::string visible = name;
    for (char& c : visible)
        if (IsControl(c)) c = '?';
    return visible;
}

}  // namespace tarvel
