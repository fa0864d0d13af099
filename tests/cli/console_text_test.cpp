// Windows: what the CLI shows in a console. Wine gives its programs no real
// console, so the text conversion is tested here and the console itself not.
#ifdef _WIN32

#include <string>

#include <gtest/gtest.h>

#include "console_windows.h"

namespace tarvel::cli {
namespace {

TEST(ConsoleText, Utf8WithWindows1251BytesBetween)
{
    struct Case {
        std::string text;
        std::wstring shown;
        std::string pending;  // left for the next flush
    };
    const Case cases[] = {
        {"C:\\\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5\\image.001.new  Created!\n",
         L"C:\\\x0414\x0430\x043D\x043D\x044B\x0435\\image.001.new  Created!\n", ""},
        {"'\xCC\xEE\xED\xE8\xF2\xEE\xF0' is not a valid integer value.", L"'\x041C\x043E\x043D\x0438\x0442\x043E\x0440' is not a valid integer value.", ""},
        {"\xE2\x84\x96" "17 \xB9" "18", L"\x2116" L"17 \x2116" L"18", ""},
        {"1000 lines\r\xD0", L"1000 lines\r", "\xD0"},
        {"\xED\xA0\x80", L"\x043D\x00A0\x0402", ""},  // a surrogate's UTF-8 form is no UTF-8
    };
    for (const Case& c : cases) {
        std::string pending = c.text;
        EXPECT_EQ(ConsoleText(pending, false), c.shown) << c.text;
        EXPECT_EQ(pending, c.pending) << c.text;
    }
    std::string cut = "\xD0";
    EXPECT_EQ(ConsoleText(cut, true), L"\x0420");  // at the end, a lone lead byte is Windows-1251
    EXPECT_EQ(cut, "");
}

}  // namespace
}  // namespace tarvel::cli

#endif  // _WIN32
