#include "textcodes.h"

namespace tarvel {

namespace {

// Windows-1251 is one character a byte, so the system's decoding of each byte,
// taken once, decodes every line: the window shows a line after every step of
// a run. Should the system decode some byte to nothing, every text goes
// through the system instead.
struct ByteTable {
    std::string characters[256];
    bool complete = true;

    ByteTable()
    {
        for (int byte = 0; byte < 256; ++byte) {
            characters[byte] = DecodeWindows1251BySystem(std::string(1, static_cast<char>(byte)));
            complete = complete && !characters[byte].empty();
        }
    }
};

const ByteTable& Windows1251Table()
{
    static const ByteTable table;
    return table;
}

}  // namespace

std::string DecodeWindows1251(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const ByteTable& table = Windows1251Table();
    if (!table.complete)
        return DecodeWindows1251BySystem(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes)
        text += table.characters[static_cast<unsigned char>(byte)];
    return text;
}

std::string EncodeWindows1251(const std::string& text)
{
    if (text.empty())
        return {};
    return EncodeWindows1251BySystem(text);
}

}  // namespace tarvel
